// The command line: the document argument, the program's own options, the toolkit's options set
// apart for the toolkit, and the refusals.

#include "CommandLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using Arguments = std::vector<QByteArray>;
using Action = CommandLine::Action;

// A row pairs one command line with what parseCommandLine must make of it. The test feeds in the
// arguments and compares the action and the error for every row, so {} in the error field also
// demands that no error be set. The document and the toolkit's arguments are compared for Run
// alone.
struct CommandLineCase {
    // Ends the name of the generated test, through the lambda that closes the suite. GoogleTest
    // stops the test program on a duplicate, or on a name with anything but letters, digits and
    // underscores, so keep it unique and free of blanks.
    const char* name;
    // Held as bytes, since a path need not be valid UTF-8: "\xff\xfe.htm" has to come out as it
    // went in.
    Arguments arguments; // after the program's name
    Action action;
    // A null and an empty QByteArray compare equal, so {} in "NoArgument" and "" in
    // "EmptyArgumentIsNoDocument" demand the same thing.
    QByteArray document;        // Run only
    Arguments toolkitArguments; // Run only, after the program's name
    QByteArray error;           // Refuse only
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failure would show the row as raw bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLines : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLines, ReadAsTheGnuConventionsAndTheToolkitExpect) {
    const CommandLineCase& c = GetParam();
    // The program's name comes first, as in argv. It is a full path here, while the refusals
    // expected below begin with plain "pagequill:".
    Arguments arguments{"/usr/bin/pagequill"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CommandLine commandLine = parseCommandLine(arguments);

    EXPECT_EQ(commandLine.action, c.action);
    EXPECT_EQ(commandLine.error, c.error);
    // Help, version and refusal rows end here, so they say nothing about the other fields:
    // "HelpAfterTheDocument" passes whether or not "page.htm" was stored as the document.
    if (c.action != Action::Run)
        return;
    EXPECT_EQ(commandLine.document, c.document);
    // The toolkit's list must keep the program's name in front even when no option follows. For
    // "-reverse -- -style" the expected list is the path and "-reverse": neither "--" nor the
    // document is handed on.
    Arguments expectedToolkit{"/usr/bin/pagequill"};
    expectedToolkit.insert(expectedToolkit.end(), c.toolkitArguments.begin(),
                           c.toolkitArguments.end());
    EXPECT_EQ(commandLine.toolkitArguments, expectedToolkit);
}

// The first argument is left empty, so the test names carry no prefix. Some rows work in pairs:
// "-platform" takes the next argument as its value and is refused when there is none, while
// "-reverse" takes no value; "-style=fusion" is accepted, but "-platform=offscreen" is refused. A
// value is taken whatever it looks like, so "--help" after "-qwindowtitle" shows no help.
INSTANTIATE_TEST_SUITE_P(
    , CommandLines,
    testing::Values(
        // The document, exactly as given.
        CommandLineCase{"NoArgument", {}, Action::Run, {}, {}, {}},
        CommandLineCase{"Document", {"page.htm"}, Action::Run, "page.htm", {}, {}},
        CommandLineCase{
            "RelativePathKept", {"../a b/page.htm"}, Action::Run, "../a b/page.htm", {}, {}},
        CommandLineCase{
            "BytesThatAreNotUtf8", {"\xff\xfe.htm"}, Action::Run, "\xff\xfe.htm", {}, {}},
        CommandLineCase{"EmptyArgumentIsNoDocument", {""}, Action::Run, "", {}, {}},
        CommandLineCase{"LoneDashIsADocument", {"-"}, Action::Run, "-", {}, {}},
        CommandLineCase{"LaterDocumentsIgnored", {"a.htm", "b.htm"}, Action::Run, "a.htm", {}, {}},
        // The program's own options, wherever they stand before "--".
        CommandLineCase{"Help", {"--help"}, Action::ShowHelp, {}, {}, {}},
        CommandLineCase{
            "HelpAfterTheDocument", {"page.htm", "--help"}, Action::ShowHelp, {}, {}, {}},
        CommandLineCase{"Version", {"--version"}, Action::ShowVersion, {}, {}, {}},
        // "--" ends the options: what follows is the document, never an option.
        CommandLineCase{
            "DashDashThenHelpIsADocument", {"--", "--help"}, Action::Run, "--help", {}, {}},
        CommandLineCase{"DashDashThenToolkitOptionIsADocument",
                        {"--", "-platform", "offscreen"},
                        Action::Run,
                        "-platform",
                        {},
                        {}},
        CommandLineCase{"OptionsBeforeDashDash",
                        {"-reverse", "--", "-style"},
                        Action::Run,
                        "-style",
                        {"-reverse"},
                        {}},
        // The toolkit's options go to the toolkit, with their values, and are not the document.
        CommandLineCase{"ToolkitOptionBeforeTheDocument",
                        {"-platform", "offscreen", "page.htm"},
                        Action::Run,
                        "page.htm",
                        {"-platform", "offscreen"},
                        {}},
        CommandLineCase{"ToolkitOptionWithTwoDashes",
                        {"--platform", "offscreen", "page.htm"},
                        Action::Run,
                        "page.htm",
                        {"--platform", "offscreen"},
                        {}},
        CommandLineCase{"ToolkitOptionsAfterTheDocument",
                        {"page.htm", "-style", "fusion", "-reverse"},
                        Action::Run,
                        "page.htm",
                        {"-style", "fusion", "-reverse"},
                        {}},
        CommandLineCase{"ToolkitValueThatLooksLikeAnOption",
                        {"-qwindowtitle", "--help"},
                        Action::Run,
                        "",
                        {"-qwindowtitle", "--help"},
                        {}},
        CommandLineCase{"ToolkitValueAfterEquals",
                        {"-style=fusion", "page.htm"},
                        Action::Run,
                        "page.htm",
                        {"-style=fusion"},
                        {}},
        // Refusals: one line naming the argument.
        CommandLineCase{"UnknownLongOption",
                        {"--frobnicate"},
                        Action::Refuse,
                        {},
                        {},
                        "pagequill: unrecognized option '--frobnicate'"},
        CommandLineCase{"UnknownShortOption",
                        {"page.htm", "-x"},
                        Action::Refuse,
                        {},
                        {},
                        "pagequill: unrecognized option '-x'"},
        CommandLineCase{"OwnOptionWithAValue",
                        {"--help=all"},
                        Action::Refuse,
                        {},
                        {},
                        "pagequill: unrecognized option '--help=all'"},
        CommandLineCase{"ToolkitOptionWithoutEqualsForm",
                        {"-platform=offscreen"},
                        Action::Refuse,
                        {},
                        {},
                        "pagequill: unrecognized option '-platform=offscreen'"},
        CommandLineCase{"ToolkitOptionMissingItsValue",
                        {"page.htm", "-platform"},
                        Action::Refuse,
                        {},
                        {},
                        "pagequill: option '-platform' requires an argument"}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

TEST(CommandLineTexts, UsageNamesTheOptionsAndVersionNamesTheProgram) {
    const QByteArray usage = usageText();
    // The line break is part of the comparison, so nothing may be added to the end of the usage
    // line without changing this test.
    EXPECT_TRUE(usage.startsWith("Usage: pagequill [OPTION]... [--] [DOCUMENT]\n"));
    // Each option on a line of its own, its name ended by a blank: "--help" holds no "--" entry.
    for (const QByteArray option : {"--help", "--version", "--"})
        EXPECT_TRUE(usage.contains("\n  " + option + ' ')) << option.constData();
    EXPECT_TRUE(usage.endsWith('\n'));

    const QByteArray version = versionText();
    // The version is joined to its neighbours as adjacent string literals, so PAGEQUILL_VERSION
    // has to be defined as a quoted string; a bare number would not compile. The line break after
    // it makes sure that nothing follows the version on the first line.
    EXPECT_TRUE(version.startsWith("Pagequill " PAGEQUILL_VERSION "\n")) << version.constData();
    EXPECT_TRUE(version.contains("GPL version 3 or later"));
}

} // namespace
