#include "WebPreviewPlugin.h"

#include "LiveCopyScheme.h"
#include "LiveWebBrowser.h"
#include "LocalFrameScheme.h"
#include "WebPreviewBrowser.h"

WebPreviewPlugin::WebPreviewPlugin() {
    // The module is loaded before any page exists: the engine has not started yet.
    LiveCopyScheme::registerScheme();
    LocalFrameScheme::registerScheme();
}

PreviewBrowser* WebPreviewPlugin::createBrowser(QWidget* parent) {
    return new WebPreviewBrowser(parent);
}

LivePreviewBrowser* WebPreviewPlugin::createLiveBrowser(QWidget* parent,
                                                        const QByteArray& sourceMark) {
    return new LiveWebBrowser(parent, sourceMark);
}
