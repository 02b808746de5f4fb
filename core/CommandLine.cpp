/*
 * Turns the raw argument list into one decision before any application object exists. A single
 * left-to-right pass sorts each argument: operands fill the document, toolkit options are
 * collected for the toolkit, and the first help, version or refusal found ends the pass with a
 * fresh answer. So "--help" before an unknown option shows the help, while after one it is never
 * reached. Nothing is printed here: the usage and version texts are returned for the caller to
 * write.
 */
#include "CommandLine.h"

#include <algorithm>
#include <array>

namespace {

// The toolkit's own options, as Qt reads them, each with one dash or two: those followed by a
// value, those standing alone, and those that may carry their value after '='.
constexpr std::array<const char*, 17> kToolkitOptionsWithValue = {
    "-platform",        "-platformpluginpath",
    "-platformtheme",   "-plugin",
    "-qwindowgeometry", "-qwindowtitle",
    "-qwindowicon",     "-geometry",
    "-title",           "-icon",
    "-session",         "-style",
    "-stylesheet",      "-qmljsdebugger",
    "-display",         "-name",
    "-visual"};
constexpr std::array<const char*, 5> kToolkitOptionsAlone = {"-reverse", "-testability",
                                                             "-widgetcount", "-nograb", "-dograb"};
// Matched by prefix, so "-style=fusion" is one argument and leaves the next one alone, while
// "-style fusion" takes two. An option missing here, as in "-platform=xcb", is refused.
constexpr std::array<const char*, 3> kToolkitOptionsWithEquals = {
    "-style=", "-stylesheet=", "-qmljsdebugger="};

template <std::size_t N>
bool isOneOf(const QByteArray& option, const std::array<const char*, N>& names) {
    // QByteArray's comparison with a C string compares the characters, not the pointers.
    return std::any_of(names.begin(), names.end(),
                       [&](const char* name) { return option == name; });
}

template <std::size_t N>
bool startsWithOneOf(const QByteArray& option, const std::array<const char*, N>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const char* prefix) { return option.startsWith(prefix); });
}

// The option with one leading dash, as Qt compares it.
QByteArray withOneDash(const QByteArray& argument) {
    // Only one dash goes: "--style" becomes "-style", but "---style" becomes "--style", which
    // matches no table and is refused.
    return argument.startsWith("--") ? argument.mid(1) : argument;
}

bool isOption(const QByteArray& argument) {
    // A lone "-" and an empty argument count as operands, so either can be the document.
    return argument.size() > 1 && argument.startsWith('-');
}

// Starts from a fresh CommandLine, so a document or toolkit arguments gathered before the deciding
// argument are dropped.
CommandLine answer(CommandLine::Action action, const QByteArray& error = {}) {
    CommandLine answered;
    answered.action = action;
    answered.error = error;
    return answered;
}

} // namespace

CommandLine parseCommandLine(const std::vector<QByteArray>& arguments) {
    CommandLine result;
    // A process can be started with no arguments at all; the toolkit's list still begins with a
    // program name then.
    result.toolkitArguments.push_back(arguments.empty() ? QByteArray("pagequill")
                                                        : arguments.front());
    bool documentFound = false;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        if (optionsEnded || !isOption(argument)) {
            // The first operand is the document; later ones are ignored, as they always were.
            if (!documentFound)
                result.document = argument;
            // A flag rather than a test for an empty document: an empty first operand still
            // counts, and a later one does not replace it.
            documentFound = true;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Compared before the dashes are reduced, so "-help" and "-version" are not accepted.
        if (argument == "--help")
            return answer(CommandLine::Action::ShowHelp);
        if (argument == "--version")
            return answer(CommandLine::Action::ShowVersion);
        const QByteArray option = withOneDash(argument);
        if (isOneOf(option, kToolkitOptionsWithValue)) {
            if (i + 1 == arguments.size())
                return answer(CommandLine::Action::Refuse,
                              "pagequill: option '" + argument + "' requires an argument");
            result.toolkitArguments.push_back(argument);
            // The value is taken whatever it looks like, even "--" or "--help", and the increment
            // keeps the loop from reading it again as an argument of its own. The check above
            // guarantees that it exists.
            result.toolkitArguments.push_back(arguments[++i]);
        } else if (isOneOf(option, kToolkitOptionsAlone) ||
                   startsWithOneOf(option, kToolkitOptionsWithEquals)) {
            result.toolkitArguments.push_back(argument);
        } else {
            return answer(CommandLine::Action::Refuse,
                          "pagequill: unrecognized option '" + argument + "'");
        }
    }
    return result;
}

QByteArray usageText() {
    return "Usage: pagequill [OPTION]... [--] [DOCUMENT]\n"
           "Write a web page by hand and preview it. Opens DOCUMENT when one is named.\n"
           "\n"
           "  --help       show this help and exit\n"
           "  --version    show the name and version and exit\n"
           "  --           end the options: the next argument is the document\n"
           "\n"
           "Qt's own options are accepted too, such as -platform NAME, -style NAME and\n"
           "-reverse. See pagequill(1) for more.\n";
}

// PAGEQUILL_VERSION must be a string literal macro, since it is joined to its neighbours at
// compile time.
QByteArray versionText() {
    return "Pagequill " PAGEQUILL_VERSION "\n"
           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}
