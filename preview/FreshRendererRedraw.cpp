#include "FreshRendererRedraw.h"

#include <QWebEngineView>

#include <memory>
#include <utility>

void redrawAfterFreshRenderer(QWebEngineView& view, std::function<QSize()> fit) {
    auto replaced = std::make_shared<bool>(false);
    QObject::connect(view.page(), &QWebEnginePage::renderProcessTerminated, &view,
                     [replaced] { *replaced = true; });
    QObject::connect(&view, &QWebEngineView::loadFinished, &view,
                     [&view, replaced, fit = std::move(fit)](bool loaded) {
                         if (!loaded || !std::exchange(*replaced, false))
                             return;
                         const QSize size = fit();
                         if (size.isEmpty())
                             return;
                         view.resize(size - QSize(1, 1));
                         view.resize(size);
                     });
}
