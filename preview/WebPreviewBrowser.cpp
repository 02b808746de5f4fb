#include "WebPreviewBrowser.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <utility>

WebPreviewBrowser::WebPreviewBrowser(QWidget* parent)
    : PreviewBrowser(parent), m_view(new QWebEngineView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebPreviewBrowser::restorePlace);
    connect(m_view->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this] { m_placeLost = true; });
}

void WebPreviewBrowser::showUrl(const QUrl& url) {
    const bool samePage = url == m_view->url() && !m_placeLost;
    m_placeLost = false;
    if (!samePage)
        m_placeToRestore.reset();
    else if (!m_placeToRestore) // while a load is still under way, its place still holds
        m_placeToRestore = m_view->page()->scrollPosition();
    m_view->setUrl(url);
}

void WebPreviewBrowser::restorePlace(bool loaded) {
    const std::optional<QPointF> place = std::exchange(m_placeToRestore, std::nullopt);
    if (!loaded || !place || place->isNull())
        return;
    m_view->page()->runJavaScript(
        QStringLiteral("window.scrollTo(%1, %2)").arg(place->x()).arg(place->y()));
}
