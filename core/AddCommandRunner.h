#pragma once

#include "FragmentCatalogue.h"

#include <QByteArray>

class RowEditor;

// Asks the user for one value: sets the prompt's caption and default, shows it modally and
// returns whatever its edit box holds once it has closed. It cannot be cancelled.
class ValuePrompt {
public:
    virtual ~ValuePrompt() = default;
    virtual QByteArray ask(const QByteArray& caption, const QByteArray& defaultValue) = 0;
};

// Runs one "  Add  " command: asks its value when it has a prompt, then inserts its lines
// above the caret's row, composing each just before its insertion. A command that repeats a
// group inserts it once per counted pass; a count that does not convert ends the command
// after the opening lines with EConvertError.
void runAddCommand(const AddCommand& command, RowEditor& editor, ValuePrompt& prompt,
                   const QByteArray& quote);
