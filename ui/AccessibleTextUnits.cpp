/*
 * Answers requests for the unit of text before, at or after an offset. Each request takes the same
 * path: plainOffset() turns the offset into a real position or rejects it, the subclass's spanAt()
 * finds the unit, and answer() writes its bounds and cuts out its text. A rejected offset gives -1
 * for both bounds and no text.
 */
#include "AccessibleTextUnits.h"

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool endsSentence(QChar c) {
    return c == u'.' || c == u'!' || c == u'?';
}

bool isLineType(QAccessible::TextBoundaryType type) {
    return type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary;
}

} // namespace

std::pair<int, int> AccessibleTextUnits::sentenceIn(const QString& text, int at) {
    // A sentence starts where the blanks after '.', '!' or '?' end.
    const auto startsSentence = [&text](int i) {
        // Needs i >= 1, which both loops below ensure. In "Hi.  Yo", index 5 starts a sentence:
        // the walk back over the blanks at 4 and 3 ends on the '.' at 2. The point in "3.14"
        // starts none, as no blank follows it.
        if (isBlank(text[i]) || !isBlank(text[i - 1]))
            return false;
        int last = i - 1;
        while (last >= 0 && isBlank(text[last]))
            --last;
        return last >= 0 && endsSentence(text[last]);
    };
    int start = at;
    while (start > 0 && !startsSentence(start))
        --start;
    // Starting one past `at` keeps the result from being empty.
    int end = at + 1;
    while (end < text.size() && !startsSentence(end))
        ++end;
    return {start, end};
}

AccessibleTextUnits::Span AccessibleTextUnits::spanOrEnd(int offset,
                                                         QAccessible::TextBoundaryType type) const {
    // At the end of the text only a line can still be asked for; a word or sentence there is
    // empty.
    if (offset < characterCount() || isLineType(type))
        return spanAt(offset, type);
    return {offset, offset};
}

QString AccessibleTextUnits::answer(Span span, int* start, int* end) const {
    *start = span.start;
    *end = span.end;
    return span.end > span.start ? text(span.start, span.end) : QString();
}

int AccessibleTextUnits::plainOffset(int offset) const {
    const int length = characterCount();
    if (offset == -2)
        offset = cursorPosition();
    else if (offset == -1)
        offset = length;
    // The end itself is valid: with 5 characters, 5 stays 5 and 6 gives -1.
    return offset >= 0 && offset <= length ? offset : -1;
}

QString AccessibleTextUnits::textAtOffset(int offset, QAccessible::TextBoundaryType type,
                                          int* start, int* end) const {
    offset = plainOffset(offset);
    if (offset < 0)
        return answer({-1, -1}, start, end);
    if (type == QAccessible::NoBoundary)
        return answer({0, characterCount()}, start, end);
    return answer(spanOrEnd(offset, type), start, end);
}

QString AccessibleTextUnits::textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                              int* start, int* end) const {
    offset = plainOffset(offset);
    if (offset < 0)
        return answer({-1, -1}, start, end);
    // The unit before ends where this one starts, so it holds the character at `at` - 1. In "ab
    // cd", the word at 3 starts at 3, and the one before is the blank, {2, 3}.
    const int at = type == QAccessible::NoBoundary ? 0 : spanOrEnd(offset, type).start;
    return answer(at == 0 ? Span{0, 0} : spanAt(at - 1, type), start, end);
}

QString AccessibleTextUnits::textAfterOffset(int offset, QAccessible::TextBoundaryType type,
                                             int* start, int* end) const {
    offset = plainOffset(offset);
    if (offset < 0)
        return answer({-1, -1}, start, end);
    const int length = characterCount();
    // Units tile the text, so the end of this one is the start of the next.
    const int at = type == QAccessible::NoBoundary ? length : spanOrEnd(offset, type).end;
    return answer(at >= length ? Span{length, length} : spanAt(at, type), start, end);
}

QString AccessibleTextUnits::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return QString();
}

void AccessibleTextUnits::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}
