#include "AddCommandRunner.h"

#include "CaretRowInsertion.h"
#include "CountConversion.h"

namespace {

void insertLines(const Fragment& lines, RowEditor& editor, const QByteArray& quote,
                 const QByteArray& value) {
    for (const FragmentLine& line : lines)
        insertAboveCaretRow(editor, composeLine(line, quote, value));
}

} // namespace

void runAddCommand(const AddCommand& command, RowEditor& editor, ValuePrompt& prompt,
                   const QByteArray& quote) {
    const QByteArray value = command.asksValue()
                                 ? prompt.ask(command.promptCaption, command.promptDefault)
                                 : QByteArray();
    insertLines(command.opening, editor, quote, value);
    if (!command.repeatsGroup())
        return;
    // The count is read afresh before every pass; the pass counter is wider than the count,
    // so it cannot wrap whatever the count.
    for (qint64 pass = 1; pass <= convertBoundedCount(value); ++pass)
        insertLines(command.group, editor, quote, value);
    insertLines(command.closing, editor, quote, value);
}
