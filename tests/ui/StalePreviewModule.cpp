// A preview module as another build of Pagequill left it: it implements the interface under its
// usual id, but its metadata names another interface revision. The program must refuse it from
// its metadata alone: making its instance ends the process.

#include "PreviewBrowser.h"

#include <QObject>

#include <cstdlib>

class StalePreviewPlugin : public QObject, public PreviewBrowserFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PreviewBrowserFactory_iid FILE "PreviewModule.json")
    Q_INTERFACES(PreviewBrowserFactory)

public:
    StalePreviewPlugin() { std::abort(); }
    PreviewBrowser* createBrowser(QWidget*) override { std::abort(); }
    LivePreviewBrowser* createLiveBrowser(QWidget*, const QByteArray&) override { std::abort(); }
};

#include "StalePreviewModule.moc"
