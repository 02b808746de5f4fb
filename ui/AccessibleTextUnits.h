#pragma once

#include <QAccessible>
#include <QString>

// The text interface of a widget's text as far as it is the same for every text: the characters,
// words, sentences and lines that assistive technology reads it by, for a text that answers where
// the unit holding an offset starts and ends; no attributes, and one selection. Offsets count
// UTF-16 code units; -1 stands for the end of the text and -2 for the caret. Units tile the text:
// a word is a run of word characters, of blanks, of line breaks or of other signs; a sentence
// ends after '.', '!' or '?' and the blanks after them, or at a line's end; a line (and a
// paragraph) runs from its start to the start of the next one, its line break included.
class AccessibleTextUnits : public QAccessibleTextInterface {
public:
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    void addSelection(int startOffset, int endOffset) override;

    // The sentence of `text` holding index `at`, as [first, second).
    static std::pair<int, int> sentenceIn(const QString& text, int at);

protected:
    struct Span {
        int start;
        int end;
    };

    // The unit of `type` holding the character at `offset`, 0 <= offset < characterCount(); a
    // line is also asked for at the end of the text. Never empty, save the last line.
    virtual Span spanAt(int offset, QAccessible::TextBoundaryType type) const = 0;

private:
    // `offset` with -1 and -2 put for what they stand for, or -1 outside the text.
    int plainOffset(int offset) const;
    // The unit at `offset` (an offset already made plain), or an empty one at the end.
    Span spanOrEnd(int offset, QAccessible::TextBoundaryType type) const;
    QString answer(Span span, int* start, int* end) const;
};
