#pragma once

#include "PagePane.h"

#include <QString>
#include <QUrl>

class PreviewBrowser;
class QTimer;

// The "Viewing" page's browser. Its engine is a module loaded with the first file shown, so that
// the program does not pay for it until a preview is wanted.
class PreviewPane : public PagePane {
    Q_OBJECT

public:
    explicit PreviewPane(QWidget* parent = nullptr);

    // Shows the file at `path` (bytes, relative to the current directory at this moment, of any
    // length) without waiting for it to load. The first call loads the browser's module; when
    // it cannot, this throws a Failure and the next call tries again.
    void showFile(const QByteArray& path);

    // Loads the browser's module and makes the browser, showing nothing yet, so that the first
    // file shown does not wait for them. A module that cannot be loaded is left silently for
    // the next showFile to load and report.
    void prepare();

    // Prepares a moment from now, once the window has painted what just changed: loading the
    // engine keeps the window busy for a good part of a second. The moment is the timeout of
    // the pane's child timer "PreviewPreparation".
    void prepareWhenIdle();

    // The browser module to load; by default the program's own.
    void setModuleFile(const QString& file) { m_moduleFile = file; }

    // The URL of the file at `path`: a plain path resolved against the current directory at
    // this moment, whole whatever its length.
    static QUrl fileUrl(const QByteArray& path);

protected:
    bool sendKeyToPage(const QKeyEvent& event) override;

private:
    // Loads the module and makes the browser unless it exists; throws a Failure when it cannot.
    PreviewBrowser& browser();

    QString m_moduleFile;
    PreviewBrowser* m_browser = nullptr;
    QTimer* m_preparation;
};
