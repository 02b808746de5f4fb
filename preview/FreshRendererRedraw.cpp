#include "FreshRendererRedraw.h"

#include <QWebEngineView>

#include <utility>

namespace {

// Follows the renderers of one view, which owns it.
class RendererFollower : public QObject {
public:
    RendererFollower(QWebEngineView& view, std::function<QSize()> fit)
        : QObject(&view), m_view(view), m_fit(std::move(fit)) {
        connect(view.page(), &QWebEnginePage::renderProcessTerminated, this,
                [this] { m_replaced = true; });
        connect(&view, &QWebEngineView::loadFinished, this, &RendererFollower::loaded);
    }

private:
    void loaded(bool loaded) {
        if (!loaded || !std::exchange(m_replaced, false))
            return;
        const QSize size = m_fit();
        if (size.isEmpty())
            return;
        m_view.resize(size - QSize(1, 1));
        m_view.resize(size);
    }

    QWebEngineView& m_view;
    const std::function<QSize()> m_fit;
    // A renderer ended: the next page loaded is drawn by a fresh one.
    bool m_replaced = false;
};

} // namespace

void redrawAfterFreshRenderer(QWebEngineView& view, std::function<QSize()> fit) {
    new RendererFollower(view, std::move(fit));
}
