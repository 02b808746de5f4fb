#pragma once

#include <QByteArray>

#include <vector>

// The fragments of the "  Add  " menu, as data. Every fragment line is a sequence of pieces
// composed just before it is inserted: literal text, the quote character, or the value the
// user typed in the prompt.
struct Piece {
    enum class Kind { Literal, Quote, Value };
    Kind kind;
    const char* literal; // only for Kind::Literal
};

using FragmentLine = std::vector<Piece>;
using Fragment = std::vector<FragmentLine>;

// One command of the "  Add  " menu.
struct AddCommand {
    const char* itemName;      // the menu item's object name, e.g. "Link1"
    const char* promptCaption; // nullptr when the command asks nothing
    const char* promptDefault;
    Fragment opening; // inserted first; the whole fragment of a command that repeats nothing
    Fragment group;   // inserted once per counted pass; empty unless the command asks a count
    Fragment closing; // inserted after the groups

    bool asksValue() const { return promptCaption != nullptr; }
    bool repeatsGroup() const { return !group.empty(); }
};

// Every "  Add  " command, in menu order.
const std::vector<AddCommand>& addCommands();

// The command whose menu item is `itemName`, or nullptr.
const AddCommand* findAddCommand(const QByteArray& itemName);

// Joins a line's pieces, left to right, with no separator. The value goes in unchanged.
QByteArray composeLine(const FragmentLine& line, const QByteArray& quote, const QByteArray& value);
