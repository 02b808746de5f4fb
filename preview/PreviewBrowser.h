#pragma once

#include <QUrl>
#include <QWidget>
#include <QtPlugin>

// The browser of the "Viewing" page as the program sees it. The preview module makes it, so
// that only that module links the browser engine and the program loads the engine when the
// first preview is wanted.
class PreviewBrowser : public QWidget {
public:
    using QWidget::QWidget;

    // Shows the page at `url` without waiting for it to load. When it is the page already
    // shown, it comes back at the scroll offset it had, as close as its new content allows;
    // any other page starts at the top.
    virtual void showUrl(const QUrl& url) = 0;
};

// What the preview module offers: it makes the browser. A change to this file or to the
// browser's interface above raises PAGEQUILL_PREVIEW_INTERFACE_REVISION (preview/CMakeLists.txt),
// which the module's metadata carries and the program checks before it runs the module.
class PreviewBrowserFactory {
public:
    virtual ~PreviewBrowserFactory() = default;

    // A new browser, a child of `parent`.
    virtual PreviewBrowser* createBrowser(QWidget* parent) = 0;
};

#define PreviewBrowserFactory_iid "org.pagequill.PreviewBrowserFactory/1"
Q_DECLARE_INTERFACE(PreviewBrowserFactory, PreviewBrowserFactory_iid)
