#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

// The address scheme through which a local document shows in a frame. A preview's page may load
// every local file, so the engine counts all of them as one origin; a page opened from disk in
// Chromium is its own origin, and what it frames is another. Each framed local document gets an
// address of its own here, pagequill-frame://<number never used before>/<path of the file>, so
// that it is an origin of its own: the page around it cannot reach into it, nor it into the page
// or into any other frame. Its relative addresses resolve on the same host, so its own style
// sheets, scripts and fonts come from here too; LocalFileGuard decides which requests reach here.
class LocalFrameScheme : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    // Makes the scheme known to the engine; must run before the engine starts, which is when
    // the first page or profile is made.
    static void registerScheme();
    static bool owns(const QUrl& url);

    explicit LocalFrameScheme(QWebEngineProfile& profile);

    // A new address, an origin never used before, that shows the local file at `file` in a
    // frame. The first frame navigation to it is awaited.
    QUrl frameAddress(const QUrl& file);
    // Whether `url` is an address made by frameAddress whose frame navigation has not come yet;
    // it is awaited no longer.
    bool takeAwaited(const QUrl& url);
    // The local file that `url`, an address of this scheme, stands for.
    static QUrl fileOf(const QUrl& url);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    // Notes that `host` served a request now, and lets go of the hosts served longest ago
    // once there are too many: a frame shown all along keeps its own.
    void used(const QString& host);

    // Each host made, with the number of the request it served last.
    QHash<QString, quint64> m_hosts;
    quint64 m_requests = 0;
    QSet<QString> m_awaited;
};
