#pragma once

#include <QByteArray>
#include <QHash>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

// The address scheme through which the preview beside the editor loads its copies of the
// document straight from memory: no file is written, and a copy of any size loads (an HTML text
// handed to the page directly is limited to 2 MB). A copy's own relative addresses resolve
// against the base element that the copy carries, so its resources load from the document's
// folder as they would from the file.
class LiveCopyScheme : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    // Makes the scheme known to the engine; must run before the engine starts, which is when
    // the first page or profile is made.
    static void registerScheme();
    static bool owns(const QUrl& url);

    // The one handler of `profile`, installed on it the first time.
    static LiveCopyScheme& of(QWebEngineProfile& profile);

    // A new address that serves `html` until it is withdrawn.
    QUrl publish(const QByteArray& html);
    // Stops serving the copy at `url`.
    void withdraw(const QUrl& url);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    QHash<QString, QByteArray> m_copies;
    quint64 m_lastSerial = 0;
};
