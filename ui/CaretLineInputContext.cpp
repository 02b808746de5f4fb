/*
 * Answers three input-method queries from the caret's line alone, converting Scintilla's UTF-8
 * bytes to UTF-16; for other queries it returns an invalid QVariant.
 */
#include "CaretLineInputContext.h"

#include <Qsci/qsciscintillabase.h>

namespace {

long send(const QsciScintillaBase& editor, unsigned int message, unsigned long wParam = 0) {
    return editor.SendScintilla(message, wParam);
}

} // namespace

QVariant caretLineInputQuery(const QsciScintillaBase& editor, Qt::InputMethodQuery query) {
    if (query != Qt::ImSurroundingText && query != Qt::ImCursorPosition &&
        query != Qt::ImAnchorPosition)
        return QVariant();
    const long caret = send(editor, QsciScintillaBase::SCI_GETCURRENTPOS);
    const long line = send(editor, QsciScintillaBase::SCI_LINEFROMPOSITION, caret);
    const long start = send(editor, QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long end = send(editor, QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    // This points into Scintilla's own buffer, where no zero marks the line's end, so the
    // conversions below pass a length.
    const auto* bytes = reinterpret_cast<const char*>(
        editor.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, end - start));
    // The anchor may stand on another line, so the position is first clamped to this one. Counting
    // converts the bytes before it: with "éa" starting at 10, position 12 is two bytes in and
    // gives 1.
    auto offsetInLine = [&](long position) {
        return QString::fromUtf8(bytes, qBound(start, position, end) - start).size();
    };
    switch (query) {
    case Qt::ImSurroundingText:
        return QString::fromUtf8(bytes, end - start);
    case Qt::ImCursorPosition:
        return static_cast<int>(offsetInLine(caret));
    default: {
        const long anchor = send(editor, QsciScintillaBase::SCI_GETANCHOR);
        return static_cast<int>(offsetInLine(anchor));
    }
    }
}
