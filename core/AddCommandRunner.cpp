#include "AddCommandRunner.h"

#include "CaretRowInsertion.h"
#include "CountConversion.h"

namespace {

void appendLines(QList<QByteArray>& lines, const Fragment& fragment, const QByteArray& quote,
                 const QByteArray& value) {
    for (const FragmentLine& line : fragment)
        lines.append(composeLine(line, quote, value));
}

} // namespace

void runAddCommand(const AddCommand& command, RowEditor& editor, ValuePrompt& prompt,
                   const QByteArray& quote) {
    const QByteArray value = command.asksValue()
                                 ? prompt.ask(command.promptCaption, command.promptDefault)
                                 : QByteArray();
    QList<QByteArray> lines;
    appendLines(lines, command.opening, quote, value);
    if (command.repeatsGroup()) {
        // The opening lines stay in the editor when the count turns out not to convert.
        insertAboveCaretRow(editor, lines);
        lines.clear();
        // The count is read afresh before every pass; the pass counter is wider than the
        // count, so it cannot wrap whatever the count.
        for (qint64 pass = 1; pass <= convertBoundedCount(value); ++pass)
            appendLines(lines, command.group, quote, value);
        appendLines(lines, command.closing, quote, value);
    }
    insertAboveCaretRow(editor, lines);
}
