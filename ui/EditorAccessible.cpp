#include "EditorAccessible.h"

#include "MemoWidget.h"

#include <Qsci/qsciscintillabase.h>

namespace {

constexpr unsigned long kCharacterIndex = QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16;

QAccessibleInterface* editorFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(MemoWidget::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new EditorAccessible(static_cast<QsciScintillaBase*>(object));
    return nullptr;
}

} // namespace

EditorAccessible::EditorAccessible(QsciScintillaBase* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText) {
    QObject::connect(editor, &QsciScintillaBase::SCN_UPDATEUI, editor, [this] { reportCaret(); });
}

void EditorAccessible::install() {
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(editorFactory);
    installed = true;
}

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

int EditorAccessible::offsetOf(long position) const {
    // The index belongs to the document: a document swapped in is indexed at its first use.
    if (!(send(QsciScintillaBase::SCI_GETLINECHARACTERINDEX) & kCharacterIndex))
        send(QsciScintillaBase::SCI_ALLOCATELINECHARACTERINDEX, kCharacterIndex);
    const long line = send(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    const long lineStart = send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    return static_cast<int>(
        send(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, line, kCharacterIndex) +
        send(QsciScintillaBase::SCI_COUNTCODEUNITS, lineStart, position));
}

long EditorAccessible::positionOf(int offset) const {
    offsetOf(0); // indexes the document if needed
    const long line = send(QsciScintillaBase::SCI_LINEFROMINDEXPOSITION, offset, kCharacterIndex);
    const long lineOffset =
        send(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, line, kCharacterIndex);
    const long position =
        send(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS,
             send(QsciScintillaBase::SCI_POSITIONFROMLINE, line), offset - lineOffset);
    return offset > 0 && position == 0 ? send(QsciScintillaBase::SCI_GETLENGTH) : position;
}

void EditorAccessible::reportCaret() {
    if (!QAccessible::isActive())
        return;
    const int caret = offsetOf(send(QsciScintillaBase::SCI_GETCURRENTPOS));
    if (caret == m_caretOffset)
        return;
    m_caretOffset = caret;
    QAccessibleTextCursorEvent event(widget(), caret);
    QAccessible::updateAccessibility(&event);
}

void EditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    *startOffset = offsetOf(send(QsciScintillaBase::SCI_GETSELECTIONSTART));
    *endOffset = offsetOf(send(QsciScintillaBase::SCI_GETSELECTIONEND));
}

int EditorAccessible::selectionCount() const {
    return send(QsciScintillaBase::SCI_GETSELECTIONEMPTY) ? 0 : 1;
}

void EditorAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void EditorAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        send(QsciScintillaBase::SCI_SETEMPTYSELECTION, send(QsciScintillaBase::SCI_GETCURRENTPOS));
}

void EditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0)
        send(QsciScintillaBase::SCI_SETSEL, positionOf(startOffset), positionOf(endOffset));
}

int EditorAccessible::cursorPosition() const {
    return offsetOf(send(QsciScintillaBase::SCI_GETCURRENTPOS));
}

void EditorAccessible::setCursorPosition(int position) {
    send(QsciScintillaBase::SCI_GOTOPOS, positionOf(position));
}

QString EditorAccessible::text(QAccessible::Text type) const {
    return type == QAccessible::Value ? QString() : QAccessibleWidget::text(type);
}

QString EditorAccessible::text(int startOffset, int endOffset) const {
    const long start = positionOf(startOffset);
    const long end = endOffset < 0 ? send(QsciScintillaBase::SCI_GETLENGTH) : positionOf(endOffset);
    if (end <= start)
        return QString();
    const auto* bytes = reinterpret_cast<const char*>(
        send(QsciScintillaBase::SCI_GETRANGEPOINTER, start, end - start));
    return QString::fromUtf8(bytes, end - start);
}

int EditorAccessible::characterCount() const {
    return offsetOf(send(QsciScintillaBase::SCI_GETLENGTH));
}

QRect EditorAccessible::characterRect(int offset) const {
    const long position = positionOf(offset);
    const QPoint topLeft(send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position),
                         send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position));
    const long next = send(QsciScintillaBase::SCI_POSITIONAFTER, position);
    const int width =
        static_cast<int>(send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, next) - topLeft.x());
    const int height = static_cast<int>(send(QsciScintillaBase::SCI_TEXTHEIGHT));
    const QPoint onScreen = editor().viewport()->mapToGlobal(topLeft);
    return QRect(onScreen, QSize(qMax(width, 1), height));
}

int EditorAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = editor().viewport()->mapFromGlobal(point);
    const long position =
        send(QsciScintillaBase::SCI_CHARPOSITIONFROMPOINTCLOSE, local.x(), local.y());
    return position < 0 ? -1 : offsetOf(position);
}

void EditorAccessible::scrollToSubstring(int startIndex, int endIndex) {
    send(QsciScintillaBase::SCI_SCROLLRANGE, positionOf(endIndex), positionOf(startIndex));
}

QString EditorAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return QString();
}
