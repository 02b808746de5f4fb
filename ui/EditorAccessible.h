#pragma once

#include "AccessibleTextUnits.h"

#include <QAccessibleWidget>

class QsciScintillaBase;

// What assistive technology sees of the editor: an editable text whose offsets count UTF-16 code
// units, as in a QString, found through Scintilla's index of where each line starts in them, so
// that a caret move costs the same in a large document as in a small one. (QScintilla's own bridge
// counts the characters from the start of the text after every key press, once anything has asked
// for the editor's accessible interface, and the toolkit's own words and sentences copy the whole
// text for every question.) Characters, words and lines are Scintilla's own; a sentence is looked
// for within its line, at most a few thousand characters either side.
class EditorAccessible : public QAccessibleWidget, public AccessibleTextUnits {
public:
    explicit EditorAccessible(QsciScintillaBase* editor);

    // Makes the editors of the program use this interface instead of QScintilla's; safe to
    // call more than once.
    static void install();

    // The offset of a byte position of `editor`, and the bytes from `start` to `end` as text,
    // copied from around Scintilla's room for typing rather than moving the room.
    static int offsetIn(const QsciScintillaBase& editor, long position);
    static QString textIn(const QsciScintillaBase& editor, long start, long end);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(QAccessible::Text type) const override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

private:
    QsciScintillaBase& editor() const;
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    static void indexCharacters(const QsciScintillaBase& editor);
    // The character offset of a byte position, and back; an offset inside a character outside
    // the BMP stands for the character's start.
    int offsetOf(long position) const;
    long positionOf(int offset) const;
    // The position of `offset` for the caret or a selection's end: one between the CR and the
    // LF of a line break stands for the break's start.
    long caretPositionOf(int offset) const;
    long lineEnd(long line) const;
    // The position after the character at `position`; CR and LF are two characters.
    long nextCharacter(long position) const;
    bool lineHasSurrogatePairs(long line) const;

    Span spanAt(int offset, QAccessible::TextBoundaryType type) const override;
    Span sentenceAt(long position) const;
};
