#include "LocalFileGuard.h"

#include "LiveCopyScheme.h"
#include "LocalFrameScheme.h"

#include <algorithm>
#include <iterator>

namespace {

using Info = QWebEngineUrlRequestInfo;

// What a page may load from a local file to draw itself.
constexpr Info::ResourceType kDrawingResources[] = {
    Info::ResourceTypeMainFrame, Info::ResourceTypeSubFrame, Info::ResourceTypeStylesheet,
    Info::ResourceTypeScript,    Info::ResourceTypeImage,    Info::ResourceTypeFontResource,
    Info::ResourceTypeObject,    Info::ResourceTypeMedia,    Info::ResourceTypeFavicon,
};

bool isDrawing(Info::ResourceType type) {
    return std::find(std::begin(kDrawingResources), std::end(kDrawingResources), type) !=
           std::end(kDrawingResources);
}

// A document shown in a frame (an <object> showing a document is one too).
bool isFramed(Info::ResourceType type) {
    return type == Info::ResourceTypeSubFrame || type == Info::ResourceTypeObject;
}

// What a canvas can draw, and so what a page could read back from one.
bool isPicture(Info::ResourceType type) {
    return type == Info::ResourceTypeImage || type == Info::ResourceTypeMedia ||
           type == Info::ResourceTypeFavicon;
}

// Whether the request comes from one of the documents a preview shows: the document itself, the
// copy of it beside the editor, or a local document framed in either.
bool fromPreviewDocument(const QUrl& initiator) {
    return initiator.isLocalFile() || LiveCopyScheme::owns(initiator) ||
           LocalFrameScheme::owns(initiator);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

} // namespace

LocalFileGuard::LocalFileGuard(LocalFrameScheme& frames, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_frames(frames) {}

void LocalFileGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (info.requestUrl().isLocalFile())
        guardLocalFile(info);
    else if (LocalFrameScheme::owns(info.requestUrl()))
        guardFramedDocument(info);
}

void LocalFileGuard::guardLocalFile(QWebEngineUrlRequestInfo& info) {
    if (!isDrawing(info.resourceType()))
        info.block(true);
    else if (isFramed(info.resourceType()))
        info.redirect(m_frames.frameAddress(info.requestUrl()));
}

void LocalFileGuard::guardFramedDocument(QWebEngineUrlRequestInfo& info) {
    const Info::ResourceType type = info.resourceType();
    const QUrl url = info.requestUrl();
    if (isFramed(type) && m_frames.takeAwaited(url))
        return; // the address just made for a frame's document
    if (type == Info::ResourceTypeMainFrame || isFramed(type)) {
        // Only the previewed documents lead to a local document, as a web page cannot. A link in
        // a frame that leads the whole page leads it to the file; every document a frame goes
        // to, from a link in it or one around it, is a new origin.
        if (!fromPreviewDocument(info.initiator()))
            info.block(true);
        else if (type == Info::ResourceTypeMainFrame)
            info.redirect(LocalFrameScheme::fileOf(url));
        else
            info.redirect(m_frames.frameAddress(LocalFrameScheme::fileOf(url)));
    } else if (!isDrawing(type) || !sameOrigin(info.initiator(), url)) {
        // Only the framed document itself draws with what its address serves.
        info.block(true);
    } else if (isPicture(type)) {
        info.redirect(LocalFrameScheme::fileOf(url));
    }
}
