/*
 * Passes scrolling keys to the page and draws a frame while the pane has the focus. Key presses
 * and releases both go through scrollPage; what it does not hand over goes to QWidget's own
 * handling. Focus changes ask for a repaint, and paintEvent reads hasFocus to decide on the frame.
 */
#include "PagePane.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

bool scrollsPage(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
        // Shift and the keypad flag are masked out, so Shift+Space scrolls, while Ctrl+Home keeps
        // its Ctrl bit and is refused.
        return (event.modifiers() & ~Qt::ShiftModifier & ~Qt::KeypadModifier) == 0;
    default:
        return false;
    }
}

} // namespace

PagePane::PagePane(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth);
    setFocusPolicy(Qt::StrongFocus);
}

void PagePane::keyPressEvent(QKeyEvent* event) {
    if (!scrollPage(event))
        QWidget::keyPressEvent(event);
}

void PagePane::keyReleaseEvent(QKeyEvent* event) {
    if (!scrollPage(event))
        QWidget::keyReleaseEvent(event);
}

bool PagePane::scrollPage(QKeyEvent* event) {
    return scrollsPage(*event) && sendKeyToPage(*event);
}

void PagePane::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void PagePane::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// The frame lies in the margin, around the page, which covers the rest.
void PagePane::paintEvent(QPaintEvent*) {
    if (!hasFocus())
        return;
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::WindowText);
    const int width = this->width();
    const int height = this->height();
    // In a pane of 100 by 50 the strips start at y 0 and 48 and at x 0 and 98, each 2 thick.
    painter.fillRect(0, 0, width, kFrameWidth, colour);
    painter.fillRect(0, height - kFrameWidth, width, kFrameWidth, colour);
    painter.fillRect(0, 0, kFrameWidth, height, colour);
    painter.fillRect(width - kFrameWidth, 0, kFrameWidth, height, colour);
}
