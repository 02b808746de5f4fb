#include "CaretRowInsertion.h"

void insertAboveCaretRow(RowEditor& editor, const QByteArray& line) {
    const qint64 rowStart = editor.rowStartOf(editor.selectionEnd());
    const QByteArray text = line + "\r\n";
    editor.insertText(rowStart, text, rowStart + text.size());
}
