#include "WebPreviewPlugin.h"

#include "WebPreviewBrowser.h"

PreviewBrowser* WebPreviewPlugin::createBrowser(QWidget* parent) {
    return new WebPreviewBrowser(parent);
}
