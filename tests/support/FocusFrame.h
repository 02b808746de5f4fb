#pragma once

// The frame that a pane holding a page draws around it while it has the keyboard focus.

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <array>

// Tells whether `pane`, as it paints itself, has its four edges in the colour of the window's
// text, two pixels deep.
inline bool edgesFramed(QWidget& pane) {
    const QImage image = pane.grab().toImage();
    const QColor frame = pane.palette().color(QPalette::WindowText);
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    const std::array<QPoint, 8> edges{QPoint(right / 2, 0),      QPoint(right / 2, 1),
                                      QPoint(0, bottom / 2),     QPoint(1, bottom / 2),
                                      QPoint(right, bottom / 2), QPoint(right - 1, bottom / 2),
                                      QPoint(right / 2, bottom), QPoint(right / 2, bottom - 1)};
    for (const QPoint& edge : edges)
        if (image.pixelColor(edge).rgb() != frame.rgb() || image.pixelColor(edge).alpha() != 255)
            return false;
    return true;
}
