#pragma once

#include <QSize>

#include <functional>

class QWebEngineView;

// The first page of a renderer that took over from one that ended reaches a view embedded as a
// window of its own on X only once the view's size changes: until then the view stays empty,
// its page loaded. From now on, the view is given another size for a moment when that first
// page has loaded, and then the size `fit` gives.
void redrawAfterFreshRenderer(QWebEngineView& view, std::function<QSize()> fit);
