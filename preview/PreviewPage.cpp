#include "PreviewPage.h"

#include "PreviewProfile.h"

#include <QDesktopServices>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>

PreviewPage::PreviewPage(QObject* parent) : QWebEnginePage(PreviewProfile::shared(), parent) {
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            &PreviewPage::refusePermission);
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::newWindowRequested, this,
            &PreviewPage::openClickedWindowOutside);
}

void PreviewPage::refusePermission(const QUrl& origin, Feature feature) {
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
}

void PreviewPage::openClickedWindowOutside(QWebEngineNewWindowRequest& request) {
    // Left unhandled, the request opens no window in the preview.
    const QUrl url = request.requestedUrl();
    const QString scheme = url.scheme();
    if (request.isUserInitiated() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        QDesktopServices::openUrl(url);
}
