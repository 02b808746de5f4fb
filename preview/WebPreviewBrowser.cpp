#include "WebPreviewBrowser.h"

#include "EmbeddedView.h"
#include "FreshRendererRedraw.h"
#include "PreviewPage.h"
#include "RendererNotice.h"
#include "RendererWatch.h"
#include "ScriptDialogs.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <utility>

namespace {

// `palette` with every role marked as set: a window takes only the roles set on it and the rest
// from the application, not from the window it is embedded in.
QPalette everyRole(QPalette palette) {
    palette.setResolveMask(~QPalette::ResolveMask(0));
    return palette;
}

} // namespace

WebPreviewBrowser::WebPreviewBrowser(QWidget* parent)
    : PreviewBrowser(parent), m_view(std::make_unique<QWebEngineView>()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new PreviewPage(m_view.get());
    m_view->setPage(page);
    m_view->setPalette(everyRole(palette()));
    m_view->setFont(font());
    connect(m_view.get(), &QWebEngineView::loadFinished, this, &WebPreviewBrowser::restorePlace);
    connect(m_view->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this] { m_placeLost = true; });
    redrawAfterFreshRenderer(*m_view,
                             [this] { return m_viewWindow ? m_viewWindow->size() : QSize(); });
    keepScriptsInCheck(page);
}

WebPreviewBrowser::~WebPreviewBrowser() {
    // The container would delete the window it embeds when it goes; the view deletes its own
    // window, so the container lets go of it first.
    if (QWindow* window = m_view->windowHandle(); window && window->parent()) {
        window->hide();
        window->setParent(nullptr);
    }
}

void WebPreviewBrowser::showUrl(const QUrl& url) {
    const bool samePage = url == m_view->url() && !m_placeLost;
    m_placeLost = false;
    if (!samePage)
        m_placeToRestore.reset();
    else if (!m_placeToRestore) // while a load is still under way, its place still holds
        m_placeToRestore = m_view->page()->scrollPosition();
    m_watch->load([this, url] { m_view->setUrl(url); });
    if (!m_viewWindow)
        embedView();
    showPage(true);
    fitView();
}

void WebPreviewBrowser::sendKey(const QKeyEvent& event) {
    if (m_viewWindow)
        EmbeddedView::sendKey(*m_view, event);
}

bool WebPreviewBrowser::eventFilter(QObject* watched, QEvent* event) {
    // The embedded window's size changes with this browser's and with the dialog bar above it.
    if (watched == m_viewWindow &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitView();
    return PreviewBrowser::eventFilter(watched, event);
}

void WebPreviewBrowser::changeEvent(QEvent* event) {
    // The view is a window of its own, so it inherits nothing from the window it is shown in.
    if (event->type() == QEvent::PaletteChange)
        m_view->setPalette(everyRole(palette()));
    else if (event->type() == QEvent::FontChange)
        m_view->setFont(font());
    PreviewBrowser::changeEvent(event);
}

void WebPreviewBrowser::embedView() {
    // Its window is made only now that it holds the engine's drawing surface, so that it is
    // made for OpenGL at once rather than replaced.
    m_view->winId();
    m_viewWindow = EmbeddedView::embed(*m_view, this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_viewWindow, 1);
    m_viewWindow->installEventFilter(this);
}

// The page's dialogs show in a bar above it, a renderer that ended is told of in its place, and
// every document is loaded in a renderer that answers.
void WebPreviewBrowser::keepScriptsInCheck(PreviewPage* page) {
    auto* dialogs = new ScriptDialogs(this);
    m_notice = new RendererNotice(this);
    layout()->addWidget(dialogs);
    layout()->addWidget(m_notice);
    page->setScriptDialogs(dialogs);
    m_watch = new RendererWatch(page);
    connect(m_watch, &RendererWatch::loading, dialogs, &ScriptDialogs::leaveDocument);
    connect(m_watch, &RendererWatch::ended, this, [this](const QString& why) {
        m_notice->setText(why);
        showPage(false);
    });
}

void WebPreviewBrowser::showPage(bool page) {
    m_notice->setVisible(!page);
    if (m_viewWindow)
        m_viewWindow->setVisible(page);
}

void WebPreviewBrowser::fitView() {
    // The embedded window follows the container, but the view lays its page out at its own
    // size, which nothing else keeps: it would stay at the default size of a window never
    // shown (640 × 480) and fall back to it each time the window is shown again. A size given
    // here also keeps every later showing at it.
    if (m_viewWindow)
        m_view->resize(m_viewWindow->size());
}

void WebPreviewBrowser::restorePlace(bool loaded) {
    const std::optional<QPointF> place = std::exchange(m_placeToRestore, std::nullopt);
    if (!loaded || !place || place->isNull())
        return;
    m_view->page()->runJavaScript(
        QStringLiteral("window.scrollTo(%1, %2)").arg(place->x()).arg(place->y()));
}
