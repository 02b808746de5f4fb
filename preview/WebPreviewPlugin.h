#pragma once

#include "PreviewBrowser.h"

#include <QObject>

// The entry of the preview module: makes the browsers on Qt WebEngine.
class WebPreviewPlugin : public QObject, public PreviewBrowserFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PreviewBrowserFactory_iid FILE "PreviewModule.json")
    Q_INTERFACES(PreviewBrowserFactory)

public:
    WebPreviewPlugin();

    PreviewBrowser* createBrowser(QWidget* parent) override;
    LivePreviewBrowser* createLiveBrowser(QWidget* parent, const QByteArray& sourceMark) override;
};
