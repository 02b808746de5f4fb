#pragma once

#include "AccessibleTextUnits.h"

#include <QAccessibleWidget>

class AccessibleLineEdit;

// What assistive technology sees of an AccessibleLineEdit: its text, caret and selection in
// UTF-16 offsets, as the toolkit's own line edit interface has them, with characters, words
// and sentences found by AccessibleTextUnits. The box itself reports its changes.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleEditableTextInterface,
                           public AccessibleTextUnits {
public:
    explicit LineEditAccessible(AccessibleLineEdit* edit);

    // Makes every AccessibleLineEdit use this interface; safe to call more than once.
    static void install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    AccessibleLineEdit& edit() const;

    Span spanAt(int offset, QAccessible::TextBoundaryType type) const override;
};
