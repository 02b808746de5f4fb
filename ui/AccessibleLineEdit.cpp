#include "AccessibleLineEdit.h"

#include "LineEditAccessible.h"

AccessibleLineEdit::AccessibleLineEdit(QWidget* parent) : QLineEdit(parent) {
    LineEditAccessible::install();
}

QRect AccessibleLineEdit::characterBox(int offset) const {
    // Measured from the caret, which the box keeps where it draws it, scrolled or not.
    const QString shown = displayText();
    const QFontMetrics metrics = fontMetrics();
    const int caret = cursorPosition();
    const int x = cursorRect().center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(caret));
    const int width = metrics.horizontalAdvance(shown.mid(offset, 1));
    return QRect(x, cursorRect().top(), qMax(width, 1), cursorRect().height());
}
