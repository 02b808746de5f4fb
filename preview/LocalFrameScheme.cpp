#include "LocalFrameScheme.h"

#include "OwnSchemes.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>

namespace {

const QByteArray kScheme = QByteArrayLiteral("pagequill-frame");

} // namespace

void LocalFrameScheme::registerScheme() {
    // A host per framed document, so that each is an origin of its own.
    registerOwnScheme(kScheme);
}

bool LocalFrameScheme::owns(const QUrl& url) {
    return hasScheme(url, kScheme);
}

LocalFrameScheme::LocalFrameScheme(QWebEngineProfile& profile)
    : QWebEngineUrlSchemeHandler(&profile) {
    profile.installUrlSchemeHandler(kScheme, this);
}

QUrl LocalFrameScheme::frameAddress(const QUrl& file) {
    // A random name cannot be guessed by a page to reach a frame's origin from another.
    const QString host = QUuid::createUuid().toString(QUuid::Id128);
    m_hosts.insert(host);
    m_awaited.insert(host);
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setHost(host);
    url.setPath(file.path());
    return url;
}

bool LocalFrameScheme::takeAwaited(const QUrl& url) {
    return m_awaited.remove(url.host());
}

QUrl LocalFrameScheme::fileOf(const QUrl& url) {
    return QUrl::fromLocalFile(url.path());
}

void LocalFrameScheme::requestStarted(QWebEngineUrlRequestJob* job) {
    const QString path = job->requestUrl().path();
    if (!m_hosts.contains(job->requestUrl().host()) || QFileInfo(path).isDir()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* file = new QFile(path, job);
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(file->exists() ? QWebEngineUrlRequestJob::RequestDenied
                                 : QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Typed as Chromium types a local file: by its name, else by its content.
    job->reply(QMimeDatabase().mimeTypeForFile(path).name().toLatin1(), file);
}
