#pragma once

#include <QByteArray>
#include <QList>

// What the caret-row insertion needs of an editor whose rows are the rows of its display:
// a wrapped text line counts one row for each displayed piece. Positions count bytes from 0.
class RowEditor {
public:
    virtual ~RowEditor() = default;

    // The end of the selection that lies further into the text (the caret when nothing is
    // selected), whichever way the selection was made.
    virtual qint64 selectionEnd() const = 0;

    // The insertion's first step: collapses the selection to the start of the display row
    // holding `position`, and returns that start; a position at a row's start lies in that row.
    // The editor may scroll that row into view.
    virtual qint64 collapseSelectionToRowStart(qint64 position) = 0;

    // Inserts `text` at `position`, with nothing selected afterwards and the caret at
    // `caret`. The editor's own undo cannot take the insertion back.
    virtual void insertText(qint64 position, const QByteArray& text, qint64 caret) = 0;
};

// Inserts `line` and CR LF as a whole line above the caret's row: at the start of the row that
// holds the end of the selection. The caret ends right after the inserted CR LF, so successive
// calls lay their lines out top to bottom.
void insertAboveCaretRow(RowEditor& editor, const QByteArray& line);

// Inserts `lines` one after another above the caret's row, exactly as that many single
// insertions would, in one edit of the editor.
void insertAboveCaretRow(RowEditor& editor, const QList<QByteArray>& lines);
