#include "LocalFrameScheme.h"

#include "OwnSchemes.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>

#include <algorithm>
#include <vector>

namespace {

const QByteArray kScheme = QByteArrayLiteral("pagequill-frame");
// The frames' hosts kept at most: far more than the frames on screen at once. Every refresh of
// the side preview frames its page's local documents again, at new hosts.
constexpr qsizetype kMostHosts = 256;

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
    used(host);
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
    const QString host = job->requestUrl().host();
    if (!m_hosts.contains(host) || QFileInfo(path).isDir()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    used(host);
    auto* file = new QFile(path, job);
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(file->exists() ? QWebEngineUrlRequestJob::RequestDenied
                                 : QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Typed as Chromium types a local file: by its name, else by its content.
    job->reply(QMimeDatabase().mimeTypeForFile(path).name().toLatin1(), file);
}

void LocalFrameScheme::used(const QString& host) {
    m_hosts.insert(host, ++m_requests);
    if (m_hosts.size() <= kMostHosts)
        return;
    // The quarter served longest ago goes, so that this runs once in many requests.
    std::vector<quint64> uses(m_hosts.cbegin(), m_hosts.cend());
    std::nth_element(uses.begin(), uses.begin() + kMostHosts / 4, uses.end());
    const quint64 oldestKept = uses[kMostHosts / 4];
    for (auto it = m_hosts.begin(); it != m_hosts.end();) {
        if (it.value() < oldestKept) {
            m_awaited.remove(it.key());
            it = m_hosts.erase(it);
        } else {
            ++it;
        }
    }
}
