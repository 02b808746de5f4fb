#include "PreviewProfile.h"

#include "LocalFileGuard.h"
#include "LocalFrameScheme.h"

#include <QCoreApplication>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

QWebEngineProfile* makeProfile() {
    // A profile without a storage name is off the record: cookies, the HTTP cache, local
    // storage and databases live in memory and end with the program.
    auto* profile = new QWebEngineProfile(qApp);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setUrlRequestInterceptor(new LocalFileGuard(*new LocalFrameScheme(*profile), profile));
    // Nothing a page offers for download is saved.
    QObject::connect(profile, &QWebEngineProfile::downloadRequested,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });

    QWebEngineSettings* settings = profile->settings();
    // Style sheets, fonts, images and scripts from the web load into a page opened from disk, as
    // in Chromium; the engine refuses them by default. Reading a web address's content from a
    // script still needs that server's CORS consent, as in Chromium.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // A page's own local resources (relative or not, in any folder) load only with this on: off,
    // the engine refuses every local file a page asks for, its own images and style sheets
    // included, before LocalFileGuard sees the request. Its other effect, local files being one
    // origin, is what LocalFileGuard answers: it refuses script reads, and shows each framed
    // local document as an origin of its own (LocalFrameScheme).
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    // No window opens without a click (the page refuses the others in any case).
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // Scripts neither read nor write the clipboard, nor paste.
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    return profile;
}

} // namespace

QWebEngineProfile* PreviewProfile::shared() {
    static QWebEngineProfile* const profile = makeProfile();
    return profile;
}
