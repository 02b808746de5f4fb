#include "WebPreviewBrowser.h"

#include "PreviewPage.h"
#include "RendererNotice.h"
#include "RendererWatch.h"
#include "ScriptDialogs.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <utility>

WebPreviewBrowser::WebPreviewBrowser(QWidget* parent)
    : PreviewBrowser(parent), m_view(std::make_unique<QWebEngineView>()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new PreviewPage(m_view.get());
    m_view->setPage(page);
    connect(m_view.get(), &QWebEngineView::loadFinished, this, &WebPreviewBrowser::restorePlace);
    connect(m_view->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this] { m_placeLost = true; });
    keepScriptsInCheck(page);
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
    m_watch->load([this, url] { m_view->setUrl(url); });
    if (!m_viewWindow)
        embedView();
    showPage(true);
}

void WebPreviewBrowser::embedView() {
    // Its window is made only now that it holds the engine's drawing surface, so that it is
    // made for OpenGL at once rather than replaced.
    m_view->winId();
    m_viewWindow = createWindowContainer(m_view->windowHandle(), this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_viewWindow, 1);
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

void WebPreviewBrowser::restorePlace(bool loaded) {
    const std::optional<QPointF> place = std::exchange(m_placeToRestore, std::nullopt);
    if (!loaded || !place || place->isNull())
        return;
    m_view->page()->runJavaScript(
        QStringLiteral("window.scrollTo(%1, %2)").arg(place->x()).arg(place->y()));
}
