#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Where a window whose outer size, frame included, is `outerSize` stands centred on the
// desktop that all of `window`'s screens span together; never left of or above the desktop.
QPoint desktopCentredPlace(const QWidget& window, QSize outerSize);
