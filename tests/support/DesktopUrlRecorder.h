#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <vector>

// Takes the place of the desktop's default applications for the given URL schemes while it
// lives, recording every address handed to them instead of opening it.
class DesktopUrlRecorder : public QObject {
    Q_OBJECT

public:
    explicit DesktopUrlRecorder(QStringList schemes) : m_schemes(std::move(schemes)) {
        for (const QString& scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~DesktopUrlRecorder() override {
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    Q_INVOKABLE void open(const QUrl& url) { opened.push_back(url); }

    std::vector<QUrl> opened;

private:
    QStringList m_schemes;
};
