#include "WebPreviewPlugin.h"

#include "LiveCopyScheme.h"
#include "LiveWebBrowser.h"
#include "LocalFrameScheme.h"
#include "WebPreviewBrowser.h"

WebPreviewPlugin::WebPreviewPlugin() {
    // The module is loaded before any page exists: the engine has not started yet.
    LiveCopyScheme::registerScheme();
    LocalFrameScheme::registerScheme();
    // On Linux the engine builds its pages' accessible trees only when asked to by this
    // variable, read as it starts; even then it builds them only while an assistive technology
    // listens, so that a window no screen reader reads pays nothing for them.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
}

PreviewBrowser* WebPreviewPlugin::createBrowser(QWidget* parent) {
    return new WebPreviewBrowser(parent);
}

LivePreviewBrowser* WebPreviewPlugin::createLiveBrowser(QWidget* parent,
                                                        const QByteArray& sourceMark) {
    return new LiveWebBrowser(parent, sourceMark);
}
