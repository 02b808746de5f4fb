#include "CaretRowInsertion.h"

void insertAboveCaretRow(RowEditor& editor, const QByteArray& line) {
    insertAboveCaretRow(editor, QList<QByteArray>{line});
}

void insertAboveCaretRow(RowEditor& editor, const QList<QByteArray>& lines) {
    // Each line leaves the caret right after its CR LF: the start of a text line, so the start
    // of the row that the next line goes above. All the lines therefore go in at the row start
    // found for the first, and can go in together.
    const qint64 rowStart = editor.collapseSelectionToRowStart(editor.selectionEnd());
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    editor.insertText(rowStart, text, rowStart + text.size());
}
