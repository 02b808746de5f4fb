#include "LocalFileGuard.h"

#include <algorithm>
#include <iterator>

namespace {

// What a page may load from a local file to draw itself.
constexpr QWebEngineUrlRequestInfo::ResourceType kDrawingResources[] = {
    QWebEngineUrlRequestInfo::ResourceTypeMainFrame,
    QWebEngineUrlRequestInfo::ResourceTypeSubFrame,
    QWebEngineUrlRequestInfo::ResourceTypeStylesheet,
    QWebEngineUrlRequestInfo::ResourceTypeScript,
    QWebEngineUrlRequestInfo::ResourceTypeImage,
    QWebEngineUrlRequestInfo::ResourceTypeFontResource,
    QWebEngineUrlRequestInfo::ResourceTypeObject,
    QWebEngineUrlRequestInfo::ResourceTypeMedia,
    QWebEngineUrlRequestInfo::ResourceTypeFavicon,
};

} // namespace

void LocalFileGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (info.requestUrl().isLocalFile() &&
        std::find(std::begin(kDrawingResources), std::end(kDrawingResources),
                  info.resourceType()) == std::end(kDrawingResources))
        info.block(true);
}
