#include "WebPreviewBrowser.h"

#include "PreviewPage.h"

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
    m_view->setPage(new PreviewPage(m_view.get()));
    m_view->setPalette(everyRole(palette()));
    m_view->setFont(font());
    connect(m_view.get(), &QWebEngineView::loadFinished, this, &WebPreviewBrowser::restorePlace);
    connect(m_view->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this] { m_placeLost = true; });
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
    m_view->setUrl(url);
    if (layout()->isEmpty())
        embedView();
    fitView();
}

void WebPreviewBrowser::resizeEvent(QResizeEvent* event) {
    PreviewBrowser::resizeEvent(event);
    fitView();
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
    layout()->addWidget(createWindowContainer(m_view->windowHandle(), this));
}

void WebPreviewBrowser::fitView() {
    // The embedded window follows the container, but the view lays its page out at its own
    // size, which nothing else keeps: it would stay at the default size of a window never
    // shown (640 × 480) and fall back to it each time the window is shown again. A size given
    // here also keeps every later showing at it.
    if (!layout()->isEmpty())
        m_view->resize(size());
}

void WebPreviewBrowser::restorePlace(bool loaded) {
    const std::optional<QPointF> place = std::exchange(m_placeToRestore, std::nullopt);
    if (!loaded || !place || place->isNull())
        return;
    m_view->page()->runJavaScript(
        QStringLiteral("window.scrollTo(%1, %2)").arg(place->x()).arg(place->y()));
}
