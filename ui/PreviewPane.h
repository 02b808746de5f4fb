#pragma once

#include <QUrl>
#include <QWidget>

class QWebEngineView;

// The "Viewing" page's browser. The browser engine starts with the first file shown, so that
// the program does not pay for it until a preview is wanted.
class PreviewPane : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPane(QWidget* parent = nullptr);

    // Shows the file at `path` (bytes, relative to the current directory at this moment, of any
    // length) without waiting for it to load.
    void showFile(const QByteArray& path);

    // The file last handed to the browser, as a URL; empty before the first.
    QUrl shownUrl() const { return m_shownUrl; }

    // The URL of the file at `path`: a plain path resolved against the current directory at
    // this moment, whole whatever its length.
    static QUrl fileUrl(const QByteArray& path);

private:
    QWebEngineView* m_view = nullptr;
    QUrl m_shownUrl;
};
