#pragma once

#include <QWebEngineUrlRequestInterceptor>

class LocalFrameScheme;

// Lets a preview's page load local files only as a browser lets a page opened from disk use
// them: to draw itself (frames, style sheets, scripts, images, fonts, media, objects). Every
// other request for a local file, above all a script's fetch or XMLHttpRequest, is refused, so
// that a page's script cannot read the user's files. A local document asked for in a frame shows
// at an address of LocalFrameScheme, an origin of its own, so that the page around it cannot read
// it; the images and media of such a document load from their file: address, which is another
// origin to it, so that a canvas it draws them on cannot be read either. Both previews' pages
// share it through the preview profile.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    LocalFileGuard(LocalFrameScheme& frames, QObject* parent);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    void guardLocalFile(QWebEngineUrlRequestInfo& info);
    void guardFramedDocument(QWebEngineUrlRequestInfo& info);

    LocalFrameScheme& m_frames;
};
