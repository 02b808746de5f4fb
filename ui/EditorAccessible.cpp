/*
 * Answers accessibility questions by translating between UTF-16 offsets, which callers use, and
 * byte positions, which Scintilla uses. An offset coming in goes through positionOf, or
 * caretPositionOf where it places the caret or a selection; Scintilla then does the work in bytes,
 * and offsetOf turns the resulting positions back. Both directions depend on the line indexes that
 * indexCharacters allocates, so it has to run before an index is read.
 */
#include "EditorAccessible.h"

#include "MemoWidget.h"

#include <Qsci/qsciscintillabase.h>

namespace {

constexpr unsigned long kCharacterIndex = QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16;
// Kept beside the UTF-16 index, to tell the lines holding characters outside the BMP.
constexpr unsigned long kCodePointIndex = QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32;
// How far from the offset asked a sentence is looked for, in bytes.
constexpr long kSentenceReach = 4096;

// Qt asks with the object's class name and then with those of its base classes, so a class derived
// from MemoWidget is served too. Null leaves the object to the other factories.
QAccessibleInterface* editorFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(MemoWidget::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new EditorAccessible(static_cast<QsciScintillaBase*>(object));
    return nullptr;
}

} // namespace

EditorAccessible::EditorAccessible(QsciScintillaBase* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText) {}

void EditorAccessible::install() {
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(editorFactory);
    installed = true;
}

// The text interface is one of several bases, so the pointer must be converted to that base before
// it becomes a void*; a plain `this` could point the caller at the wrong part of the object.
void* EditorAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State EditorAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QsciScintillaBase& EditorAccessible::editor() const {
    return *static_cast<QsciScintillaBase*>(widget());
}

long EditorAccessible::send(unsigned int message, unsigned long wParam, long lParam) const {
    return editor().SendScintilla(message, wParam, lParam);
}

// Both indexes have to be present, hence the comparison with the whole mask and not a test for
// non-zero.
void EditorAccessible::indexCharacters(const QsciScintillaBase& editor) {
    // The index belongs to the document: a document swapped in is indexed at its first use.
    constexpr unsigned long kIndexes = kCharacterIndex | kCodePointIndex;
    if ((editor.SendScintilla(QsciScintillaBase::SCI_GETLINECHARACTERINDEX) & kIndexes) != kIndexes)
        editor.SendScintilla(QsciScintillaBase::SCI_ALLOCATELINECHARACTERINDEX, kIndexes);
}

// Adds the UTF-16 index of the line's start to the units between that start and the position, so
// only one line is counted. In "é\nab" the b is at byte 4: its line starts at byte 3 with index 2,
// one unit further on gives 3.
int EditorAccessible::offsetIn(const QsciScintillaBase& editor, long position) {
    indexCharacters(editor);
    const long line = editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    const long lineStart = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    return static_cast<int>(
        editor.SendScintilla(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, line, kCharacterIndex) +
        editor.SendScintilla(QsciScintillaBase::SCI_COUNTCODEUNITS, lineStart, position));
}

QString EditorAccessible::textIn(const QsciScintillaBase& editor, long start, long end) {
    if (end <= start)
        return QString();
    // Scintilla writes a terminating zero after the range; it fits because a QByteArray keeps one
    // byte beyond its size.
    QByteArray bytes(end - start, Qt::Uninitialized);
    editor.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, bytes.data());
    return QString::fromUtf8(bytes);
}

int EditorAccessible::offsetOf(long position) const {
    return offsetIn(editor(), position);
}

// The end includes the line break, being the start of the next line; the last line has none and
// ends with the text.
long EditorAccessible::lineEnd(long line) const {
    return line + 1 < send(QsciScintillaBase::SCI_GETLINECOUNT)
               ? send(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1)
               : send(QsciScintillaBase::SCI_GETLENGTH);
}

// A character outside the BMP counts two units in UTF-16 and one in UTF-32, so the line's two
// lengths differ exactly when it holds one. A line of one letter, one emoji and LF has 4 against
// 3.
bool EditorAccessible::lineHasSurrogatePairs(long line) const {
    // Each index also holds where the text ends, after its last line.
    const auto count = [this, line](unsigned long index) {
        return send(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, line + 1, index) -
               send(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, line, index);
    };
    return count(kCharacterIndex) != count(kCodePointIndex);
}

// Finds the line through the index, then the place within it: Scintilla counts the units itself
// where the line has no surrogate pairs, and the loop below walks the characters where it has.
long EditorAccessible::positionOf(int offset) const {
    indexCharacters(editor());
    const long line = send(QsciScintillaBase::SCI_LINEFROMINDEXPOSITION, offset, kCharacterIndex);
    const long lineStart = send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long units =
        offset - send(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, line, kCharacterIndex);
    const long end = lineEnd(line);
    if (!lineHasSurrogatePairs(line)) {
        const long position =
            send(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS, lineStart, units);
        return position < 0 || position > end ? end : position;
    }
    // Scintilla runs on to the end of the text for a count that ends inside a pair.
    long position = lineStart;
    for (long left = units; left > 0 && position < end;) {
        const long next = nextCharacter(position);
        // Four bytes of UTF-8 are a character outside the BMP, two UTF-16 units. For a letter, an
        // emoji and 2 units, the letter leaves 1, the emoji needs 2, and the walk stops at byte 1,
        // the emoji's start.
        const long width = next - position > 3 ? 2 : 1;
        if (width > left)
            break;
        left -= width;
        position = next;
    }
    return position;
}

long EditorAccessible::caretPositionOf(int offset) const {
    // Typed there, a character would part the CR from its LF and make two line breaks of one.
    const long position = positionOf(offset);
    // In "ab\r\n" offset 3 is the LF with a CR before it, so the result is 2.
    const bool insideBreak = position > 0 &&
                             send(QsciScintillaBase::SCI_GETCHARAT, position) == '\n' &&
                             send(QsciScintillaBase::SCI_GETCHARAT, position - 1) == '\r';
    return insideBreak ? position - 1 : position;
}

long EditorAccessible::nextCharacter(long position) const {
    // Scintilla steps over CR LF at once.
    return send(QsciScintillaBase::SCI_GETCHARAT, position) == '\r'
               ? position + 1
               : send(QsciScintillaBase::SCI_POSITIONAFTER, position);
}

// Both results are set before the test, so an index other than 0, or no selection, yields 0 and 0.
void EditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    *startOffset = offsetOf(send(QsciScintillaBase::SCI_GETSELECTIONSTART));
    *endOffset = offsetOf(send(QsciScintillaBase::SCI_GETSELECTIONEND));
}

// Several selections still count as one, in keeping with selection(), which accepts index 0 alone.
int EditorAccessible::selectionCount() const {
    return send(QsciScintillaBase::SCI_GETSELECTIONEMPTY) ? 0 : 1;
}

// Collapses the selection at the caret; the text stays.
void EditorAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        send(QsciScintillaBase::SCI_SETEMPTYSELECTION, send(QsciScintillaBase::SCI_GETCURRENTPOS));
}

void EditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // SCI_SETSEL takes the anchor first and the caret second, so the caret lands at endOffset.
    if (selectionIndex == 0)
        send(QsciScintillaBase::SCI_SETSEL, caretPositionOf(startOffset),
             caretPositionOf(endOffset));
}

int EditorAccessible::cursorPosition() const {
    return offsetOf(send(QsciScintillaBase::SCI_GETCURRENTPOS));
}

void EditorAccessible::setCursorPosition(int position) {
    // SCI_GOTOPOS also drops the selection and scrolls the caret into view.
    send(QsciScintillaBase::SCI_GOTOPOS, caretPositionOf(position));
}

QString EditorAccessible::text(QAccessible::Text type) const {
    return type == QAccessible::Value ? QString() : QAccessibleWidget::text(type);
}

QString EditorAccessible::text(int startOffset, int endOffset) const {
    const long start = positionOf(startOffset);
    // A negative end offset means the end of the text. A range that ends before it starts comes
    // back empty from textIn.
    const long end = endOffset < 0 ? send(QsciScintillaBase::SCI_GETLENGTH) : positionOf(endOffset);
    return textIn(editor(), start, end);
}

AccessibleTextUnits::Span EditorAccessible::spanAt(int offset,
                                                   QAccessible::TextBoundaryType type) const {
    const long position = positionOf(offset);
    switch (type) {
    case QAccessible::CharBoundary:
        // At the end of the text there is no next character, so the span is empty.
        return {offsetOf(position), offsetOf(nextCharacter(position))};
    case QAccessible::WordBoundary: {
        // Scintilla's runs of one class of character: word characters, blanks, line breaks or
        // other signs.
        const long end = send(QsciScintillaBase::SCI_WORDENDPOSITION, position, 0);
        // The start is sought from the run's end, not from the position: in "ab cd" at 3 the end
        // is 5, and going back from 5 gives 3, while going back from 3 would cross the blank to 2.
        return {offsetOf(send(QsciScintillaBase::SCI_WORDSTARTPOSITION, end, 0)), offsetOf(end)};
    }
    case QAccessible::SentenceBoundary:
        return sentenceAt(position);
    // The remaining boundary types get the whole line with its break.
    default: {
        const long line = send(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
        return {offsetOf(send(QsciScintillaBase::SCI_POSITIONFROMLINE, line)),
                offsetOf(lineEnd(line))};
    }
    }
}

// Copies only a stretch around the position, within its line, and lets sentenceIn search that; the
// bounds it returns count from the stretch, so the offset of the stretch's start is added back.
AccessibleTextUnits::Span EditorAccessible::sentenceAt(long position) const {
    const long line = send(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    const long lineStart = send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    // Each end of the stretch looked at moved to the start of a character.
    const auto characterStart = [this](long at) {
        // Gives the end of the character that holds byte `at`, which is where the next one starts:
        // for an é in bytes 5 and 6, both give 7. A stretch cut inside a character would decode
        // wrongly and shift the offsets.
        return send(QsciScintillaBase::SCI_POSITIONAFTER,
                    send(QsciScintillaBase::SCI_POSITIONBEFORE, at + 1));
    };
    const long from = qMax(lineStart, position - kSentenceReach);
    const long to = qMin(lineEnd(line), position + kSentenceReach);
    // The line's own ends already lie between characters and stay as they are.
    const long first = from == lineStart ? from : characterStart(from);
    const long last = to == lineEnd(line) ? to : characterStart(to);
    const QString stretch = textIn(editor(), first, last);
    const int base = offsetOf(first);
    const auto [start, end] = sentenceIn(stretch, offsetOf(position) - base);
    return {base + start, base + end};
}

int EditorAccessible::characterCount() const {
    return offsetOf(send(QsciScintillaBase::SCI_GETLENGTH));
}

QRect EditorAccessible::characterRect(int offset) const {
    const long position = positionOf(offset);
    const QPoint topLeft(send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position),
                         send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position));
    const long next = send(QsciScintillaBase::SCI_POSITIONAFTER, position);
    // The width is the distance to the next character's left edge. At a line break or a wrap that
    // character stands further left, so the width is kept to at least 1 below.
    const int width =
        static_cast<int>(send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, next) - topLeft.x());
    const int height = static_cast<int>(send(QsciScintillaBase::SCI_TEXTHEIGHT));
    const QPoint onScreen = editor().viewport()->mapToGlobal(topLeft);
    return QRect(onScreen, QSize(qMax(width, 1), height));
}

int EditorAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = editor().viewport()->mapFromGlobal(point);
    // The "close" form gives a negative position where no character is near the point, which
    // becomes -1 for the caller.
    const long position =
        send(QsciScintillaBase::SCI_CHARPOSITIONFROMPOINTCLOSE, local.x(), local.y());
    return position < 0 ? -1 : offsetOf(position);
}

void EditorAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // Scintilla takes the less important end first: if the range does not fit the view, the start
    // is the end kept visible.
    send(QsciScintillaBase::SCI_SCROLLRANGE, positionOf(endIndex), positionOf(startIndex));
}
