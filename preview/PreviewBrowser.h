#pragma once

#include <QUrl>
#include <QWidget>
#include <QtPlugin>

#include <functional>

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

// The browser of the preview beside the editor: it shows copies of the document that exist only
// in memory, each start tag of which carries its source offset in the attribute that the program
// marks it with, and it finds elements by those offsets.
class LivePreviewBrowser : public QWidget {
public:
    using QWidget::QWidget;

    // Loads `html` in place of the copy shown, without waiting. The copy shown stays on screen
    // until the new one is drawn at the same scroll offset. While a copy loads, the latest one
    // given after it waits, and loads next; any others are dropped.
    virtual void showHtml(const QByteArray& html) = 0;

    // Changes the copy on screen in place, at its scroll offset: the element marked `element`
    // gives way to `html` (the bytes of its new markup, marked), and the marks at or after
    // `shiftFrom` move by `shift`. `done` tells whether the change was made; when it was not,
    // the page is left as it was. Only for a copy on screen with no other loading.
    virtual void patchShown(qint64 element, const QByteArray& html, qint64 shiftFrom, qint64 shift,
                            std::function<void(bool)> done) = 0;

    // Brings the drawn element marked with `offset`, else the drawn element with the nearest
    // offset before it, into view about a third from the top, unless it is already in view.
    virtual void revealSource(qint64 offset) = 0;

    // `chosen` is called with the source offset of the element double-clicked in the page.
    virtual void setSourceChosenHandler(std::function<void(qint64)> chosen) = 0;

    // `shown` is called each time the latest copy given to showHtml is on screen.
    virtual void setShownHandler(std::function<void()> shown) = 0;
};

// What the preview module offers: it makes the browsers. A change to this file or to the
// browsers' interfaces above raises PAGEQUILL_PREVIEW_INTERFACE_REVISION (preview/CMakeLists.txt),
// which the module's metadata carries and the program checks before it runs the module.
class PreviewBrowserFactory {
public:
    virtual ~PreviewBrowserFactory() = default;

    // A new browser of the "Viewing" page, a child of `parent`.
    virtual PreviewBrowser* createBrowser(QWidget* parent) = 0;

    // A new browser of the preview beside the editor, a child of `parent`; `sourceMark` is the
    // attribute that carries the source offsets.
    virtual LivePreviewBrowser* createLiveBrowser(QWidget* parent,
                                                  const QByteArray& sourceMark) = 0;
};

#define PreviewBrowserFactory_iid "org.pagequill.PreviewBrowserFactory/1"
Q_DECLARE_INTERFACE(PreviewBrowserFactory, PreviewBrowserFactory_iid)
