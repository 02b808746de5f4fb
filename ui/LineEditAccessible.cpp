/*
 * Offers a line edit to assistive technology as editable text, passing questions and commands on
 * to the widget. Once installed, the factory makes one of these objects for a widget of the
 * matching class. Text is read as displayed, so a masked password is heard as its mask. Edits by
 * offset all go through replaceText, while spanAt finds the character, word or sentence around an
 * offset with the code point and word class helpers.
 */
#include "LineEditAccessible.h"

#include "AccessibleLineEdit.h"

namespace {

// The class name has to match before the cast, which is unchecked. Null leaves the object to the
// other factories.
QAccessibleInterface* lineEditFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(AccessibleLineEdit::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new LineEditAccessible(static_cast<AccessibleLineEdit*>(object));
    return nullptr;
}

// The code point at `index` of `text` and its length in code units.
std::pair<char32_t, int> codePointAt(const QString& text, int index) {
    // The index must lie inside the text, since the character is read before any check.
    const QChar first = text[index];
    if (first.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(first, text[index + 1]), 2};
    // Half a surrogate pair on its own counts as one unit, so a loop that steps by the length
    // always moves on.
    return {first.unicode(), 1};
}

// The start of the code point holding `index`.
int codePointStart(const QString& text, int index) {
    return index > 0 && text[index].isLowSurrogate() && text[index - 1].isHighSurrogate()
               ? index - 1
               : index;
}

// The runs a word is made of, as the editor has them: word characters, blanks, line breaks and
// other signs.
enum class WordClass { Sign, Blank, Word, LineBreak };

WordClass wordClassOf(char32_t c) {
    // Line breaks are tested before blanks, because isSpace is true for CR and LF as well.
    if (c == U'\r' || c == U'\n' || QChar::category(c) == QChar::Separator_Line ||
        QChar::category(c) == QChar::Separator_Paragraph)
        return WordClass::LineBreak;
    if (QChar::isSpace(c))
        return WordClass::Blank;
    if (QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'_')
        return WordClass::Word;
    return WordClass::Sign;
}

} // namespace

LineEditAccessible::LineEditAccessible(AccessibleLineEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

void LineEditAccessible::install() {
    static bool installed = false;
    // A second call must not add the factory to the toolkit's list again.
    if (!installed)
        QAccessible::installFactory(lineEditFactory);
    installed = true;
}

AccessibleLineEdit& LineEditAccessible::edit() const {
    return *static_cast<AccessibleLineEdit*>(widget());
}

void* LineEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The pointer travels as void*, so it must first be cast to the very interface asked for: with
    // several base classes their addresses differ.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State LineEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit().isReadOnly();
    state.readOnly = edit().isReadOnly();
    state.selectableText = true;
    // Every echo mode but Normal counts as a password, including the one that shows nothing.
    state.passwordEdit = edit().echoMode() != QLineEdit::Normal;
    return state;
}

QString LineEditAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Value)
        return edit().displayText();
    return QAccessibleWidget::text(type);
}

void LineEditAccessible::setText(QAccessible::Text type, const QString& text) {
    if (type == QAccessible::Value)
        edit().setText(text);
    else
        QAccessibleWidget::setText(type, text);
}

void LineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // A line edit has at most one selection, number 0; for another number, or with nothing
    // selected, both offsets stay 0.
    if (selectionIndex != 0 || !edit().hasSelectedText())
        return;
    *startOffset = edit().selectionStart();
    *endOffset = edit().selectionEnd();
}

int LineEditAccessible::selectionCount() const {
    return edit().hasSelectedText() ? 1 : 0;
}

void LineEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        edit().deselect();
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // The widget takes a start and a length: offsets 3 to 7 become start 3, length 4.
    if (selectionIndex == 0)
        edit().setSelection(startOffset, endOffset - startOffset);
}

int LineEditAccessible::cursorPosition() const {
    return edit().cursorPosition();
}

void LineEditAccessible::setCursorPosition(int position) {
    edit().setCursorPosition(position);
}

QString LineEditAccessible::text(int startOffset, int endOffset) const {
    if (endOffset < 0)
        endOffset = characterCount();
    // A reversed range gives an empty text; without qMax a length of -1 would mean everything up
    // to the end.
    return edit().displayText().mid(startOffset, qMax(endOffset - startOffset, 0));
}

int LineEditAccessible::characterCount() const {
    return static_cast<int>(edit().displayText().size());
}

QRect LineEditAccessible::characterRect(int offset) const {
    const QRect box = edit().characterBox(offset);
    // The box comes in the widget's coordinates, while assistive technology works in those of the
    // screen.
    return QRect(edit().mapToGlobal(box.topLeft()), box.size());
}

int LineEditAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = edit().mapFromGlobal(point);
    return edit().rect().contains(local) ? edit().cursorPositionAt(local) : -1;
}

void LineEditAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // The caret goes to the end first and to the start last, so that the start is in view whatever
    // the length of the range. The caret stays there.
    edit().setCursorPosition(endIndex);
    edit().setCursorPosition(startIndex);
}

void LineEditAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void LineEditAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    if (edit().isReadOnly())
        return;
    // insert() replaces what is selected. An empty range only places the caret, which makes this
    // an insertion, and an empty text makes it a deletion.
    edit().setSelection(startOffset, endOffset - startOffset);
    edit().insert(text);
}

AccessibleTextUnits::Span LineEditAccessible::spanAt(int offset,
                                                     QAccessible::TextBoundaryType type) const {
    const QString text = edit().displayText();
    switch (type) {
    case QAccessible::CharBoundary: {
        // With a surrogate pair at 3 and 4, offset 4 steps back to 3 and the span is 3 to 5.
        const int start = codePointStart(text, offset);
        return {start, start + codePointAt(text, start).second};
    }
    case QAccessible::WordBoundary: {
        const int at = codePointStart(text, offset);
        // The span grows both ways from here while the class stays the same. In "ab cd", offset 4
        // gives 3 to 5, and offset 2 gives the blank alone, 2 to 3.
        const WordClass run = wordClassOf(codePointAt(text, at).first);
        int start = at;
        while (start > 0) {
            const int before = codePointStart(text, start - 1);
            if (wordClassOf(codePointAt(text, before).first) != run)
                break;
            start = before;
        }
        int end = at;
        while (end < text.size() && wordClassOf(codePointAt(text, end).first) == run)
            end += codePointAt(text, end).second;
        return {start, end};
    }
    case QAccessible::SentenceBoundary: {
        const auto [start, end] = sentenceIn(text, codePointStart(text, offset));
        return {start, end};
    }
    default:
        // The other boundaries, such as line and paragraph, take in the whole text, as the box has
        // a single line.
        return {0, static_cast<int>(text.size())};
    }
}
