#pragma once

#include <QAccessible>
#include <QString>

// The characters, words, sentences and lines that assistive technology reads a text by, for a
// text that answers where the unit holding an offset starts and ends. Offsets count UTF-16 code
// units; -1 stands for the end of the text and -2 for the caret. Units tile the text: a word is
// a run of word characters, of blanks, of line breaks or of other signs; a sentence ends after
// '.', '!' or '?' and the blanks after them, or at a line's end; a line (and a paragraph) runs
// from its start to the start of the next one, its line break included.
class AccessibleTextUnits {
public:
    virtual ~AccessibleTextUnits() = default;

    QString unitAt(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const;
    QString unitBefore(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const;
    QString unitAfter(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const;

    // The sentence of `text` holding index `at`, as [first, second).
    static std::pair<int, int> sentenceIn(const QString& text, int at);

protected:
    struct Span {
        int start;
        int end;
    };

    virtual int unitLength() const = 0;
    virtual int unitCaret() const = 0;
    virtual QString unitText(int start, int end) const = 0;
    // The unit of `type` holding the character at `offset`, 0 <= offset < unitLength(); a line
    // is also asked for at the end of the text. Never empty, save the last line.
    virtual Span spanAt(int offset, QAccessible::TextBoundaryType type) const = 0;

private:
    // `offset` with -1 and -2 put for what they stand for, or -1 outside the text.
    int plainOffset(int offset) const;
    // The unit at `offset` (an offset already made plain), or an empty one at the end.
    Span spanOrEnd(int offset, QAccessible::TextBoundaryType type) const;
    QString answer(Span span, int* start, int* end) const;
};
