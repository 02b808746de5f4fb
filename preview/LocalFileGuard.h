#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Lets a preview's page load local files only as a browser lets a page opened from disk use
// them: to draw itself (frames, style sheets, scripts, images, fonts, media, objects). Every
// other request for a local file, above all a script's fetch or XMLHttpRequest, is refused, so
// that a page's script cannot read the user's files. Both previews' pages share it through the
// preview profile.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
