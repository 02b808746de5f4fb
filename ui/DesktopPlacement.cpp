/*
 * Centres a size on the virtual desktop, whose left and top need not be zero.
 */
#include "DesktopPlacement.h"

#include <QScreen>
#include <QWidget>

QPoint desktopCentredPlace(const QWidget& window, QSize outerSize) {
    const QRect desktop = window.screen()->virtualGeometry();
    // On an 800-wide desktop, a 1000-wide window gets 0, not -100.
    return {desktop.left() + qMax(0, (desktop.width() - outerSize.width()) / 2),
            desktop.top() + qMax(0, (desktop.height() - outerSize.height()) / 2)};
}
