#pragma once

#include <QUrl>
#include <QWidget>
#include <QtPlugin>

#include <functional>

class QKeyEvent;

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

    // Hands `event`, a key pressed or released in the widget that holds the browser, to the
    // page shown; none before the first page.
    virtual void sendKey(const QKeyEvent& event) = 0;
};

// The browser of the preview beside the editor: it shows copies of the document that exist only
// in memory, each start tag of which carries its source offset in the attribute that the program
// marks it with, and it finds elements by those offsets. Each copy has a number, which every
// answer about it carries; the browser decides nothing about which copy to show when.
class LivePreviewBrowser : public QWidget {
public:
    using QWidget::QWidget;

    // How a copy loading behind the one on screen is getting on.
    enum class LoadProgress {
        Started,   // its renderer runs, which the engine may take seconds to start
        Answering, // its document is still being read, and its own renderer answers
        Read,      // its document is read: it is being drawn at the place of the copy on screen
        Drawn,     // it has been drawn there
    };

    // Loads `html`, copy number `copy`, behind the copy on screen, in place of any copy loading
    // there, and reports how it gets on to the progress handler until it is brought forward or
    // dropped.
    virtual void loadBehind(quint64 copy, const QByteArray& html) = 0;
    // Shows the copy loaded behind in front, as far as it got.
    virtual void bringForward() = 0;
    // Lets go of the copy loading behind; its renderer is ended if it does not answer.
    virtual void dropLoading() = 0;

    // Changes the copy on screen in place, at its scroll offset, making it copy number `copy`:
    // the element marked `element` gives way to `html` (the bytes of its new markup, marked),
    // and the marks at or after `shiftFrom` move by `shift`. The changed element must then be
    // written out, without its marks, as `outerHtml` (UTF-8), and its next element sibling be
    // marked `nextMark` (-1: no such sibling, or one without a mark); an empty `outerHtml` asks
    // for no such check. The patched handler tells
    // whether the change was made as asked; when it was not, the page may be left as it was or
    // changed, and is to be loaded whole.
    virtual void patchShown(quint64 copy, qint64 element, const QByteArray& html, qint64 shiftFrom,
                            qint64 shift, const QByteArray& outerHtml, qint64 nextMark) = 0;

    // Brings the drawn element marked with `offset`, else the drawn element with the nearest
    // offset before it, into view about a third from the top, unless it is already in view;
    // with `bottom`, its bottom edge rather than its top. A negative offset goes to the top.
    virtual void revealSource(qint64 offset, bool bottom) = 0;

    // Hands `event`, a key pressed or released in the widget that holds the browser, to the
    // copy on screen.
    virtual void sendKey(const QKeyEvent& event) = 0;

    // `chosen` is called with the source offset of the element double-clicked in the page.
    virtual void setSourceChosenHandler(std::function<void(qint64)> chosen) = 0;
    virtual void setProgressHandler(std::function<void(quint64, LoadProgress)> progress) = 0;
    virtual void setPatchedHandler(std::function<void(quint64, bool)> patched) = 0;
    // `ended` is called when the renderer of the copy on screen ends.
    virtual void setShownEndedHandler(std::function<void()> ended) = 0;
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
