#include "LiveCopyScheme.h"

#include "OwnSchemes.h"

#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>

namespace {

const QByteArray kScheme = QByteArrayLiteral("pagequill-live");
const QString kHost = QStringLiteral("copy");

} // namespace

void LiveCopyScheme::registerScheme() {
    // One origin for every copy: what a page's script may reach of it is the copy itself, and
    // never a file on disk.
    registerOwnScheme(kScheme);
}

bool LiveCopyScheme::owns(const QUrl& url) {
    return hasScheme(url, kScheme);
}

LiveCopyScheme& LiveCopyScheme::of(QWebEngineProfile& profile) {
    auto* handler = const_cast<LiveCopyScheme*>(
        qobject_cast<const LiveCopyScheme*>(profile.urlSchemeHandler(kScheme)));
    if (!handler) {
        handler = new LiveCopyScheme(&profile);
        profile.installUrlSchemeHandler(kScheme, handler);
    }
    return *handler;
}

QUrl LiveCopyScheme::publish(const QByteArray& html) {
    const QString path = QStringLiteral("/%1.htm").arg(++m_lastSerial);
    m_copies.insert(path, html);
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setHost(kHost);
    url.setPath(path);
    return url;
}

void LiveCopyScheme::withdraw(const QUrl& url) {
    m_copies.remove(url.path());
}

void LiveCopyScheme::requestStarted(QWebEngineUrlRequestJob* job) {
    const auto copy = m_copies.constFind(job->requestUrl().path());
    if (copy == m_copies.constEnd() || job->requestUrl().host() != kHost) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The bytes are shared with the stored copy, not copied; the job's reply owns the buffer.
    auto* body = new QBuffer(job);
    body->setData(*copy);
    body->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html"), body);
}
