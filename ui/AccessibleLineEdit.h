#pragma once

#include <QLineEdit>

// A single-line edit box whose assistive-technology interface (LineEditAccessible) finds words
// and sentences itself: the toolkit's own never returns for a word asked at the start of a text
// that begins with a sign such as '<'.
class AccessibleLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit AccessibleLineEdit(QWidget* parent = nullptr);

    // Where the character at `offset` is drawn, in the box's coordinates.
    QRect characterBox(int offset) const;
};
