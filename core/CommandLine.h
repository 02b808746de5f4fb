#pragma once

#include <QByteArray>

#include <vector>

// What the command line asks for, read the GNU way before the application object exists:
// `--help` and `--version` answer at once; an option nobody knows is refused; the toolkit's own
// options (`-platform NAME`, `-style NAME` ...) are set apart for the toolkit; `--` ends the
// options; the first other argument is the document, kept as the bytes it was given.
struct CommandLine {
    enum class Action {
        Run,         // start the program
        ShowHelp,    // print the usage on standard output and exit 0
        ShowVersion, // print the name and version on standard output and exit 0
        Refuse       // print `error` and the usage on standard error and exit 2
    };

    Action action = Action::Run;
    // Run: the document argument exactly as given; empty when there is none.
    QByteArray document;
    // Run: what the toolkit is given, the program's name first; never the document, nor
    // anything after `--`.
    std::vector<QByteArray> toolkitArguments;
    // Refuse: the one-line error, without its line break.
    QByteArray error;
};

// Reads `arguments`, the program's name first, as the process received them.
CommandLine parseCommandLine(const std::vector<QByteArray>& arguments);

// The short usage, ending with a line break.
QByteArray usageText();

// The name and version, then the licence notice, ending with a line break.
QByteArray versionText();
