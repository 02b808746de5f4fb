#include "WebPreviewBrowser.h"

#include "PreviewPage.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <utility>

WebPreviewBrowser::WebPreviewBrowser(QWidget* parent)
    : PreviewBrowser(parent), m_view(std::make_unique<QWebEngineView>()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view->setPage(new PreviewPage(m_view.get()));
    connect(m_view.get(), &QWebEngineView::loadFinished, this, &WebPreviewBrowser::restorePlace);
    connect(m_view->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this] { m_placeLost = true; });
}

// The view goes first, with its window, before the container that embeds that window.
WebPreviewBrowser::~WebPreviewBrowser() = default;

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
}

void WebPreviewBrowser::embedView() {
    // Its window is made only now that it holds the engine's drawing surface, so that it is
    // made for OpenGL at once rather than replaced.
    m_view->winId();
    layout()->addWidget(createWindowContainer(m_view->windowHandle(), this));
}

void WebPreviewBrowser::restorePlace(bool loaded) {
    const std::optional<QPointF> place = std::exchange(m_placeToRestore, std::nullopt);
    if (!loaded || !place || place->isNull())
        return;
    m_view->page()->runJavaScript(
        QStringLiteral("window.scrollTo(%1, %2)").arg(place->x()).arg(place->y()));
}
