// Every "  Add  " command's lines, byte for byte, as the user gets them.

#include "FragmentCatalogue.h"
#include "AddCommandRunner.h"
#include "CountConversion.h"
#include "Failures.h"
#include "FixedWidthEditor.h"

#include <gtest/gtest.h>

namespace {

// Answers every prompt with a fixed value, or the default when none is given, and records the
// questions.
class ScriptedPrompt : public ValuePrompt {
public:
    // Without an argument the prompt accepts each default it is offered, as a user who just
    // confirms would.
    explicit ScriptedPrompt(std::optional<QByteArray> answer = std::nullopt)
        : m_answer(std::move(answer)) {}
    // The question is recorded before it is answered, so a test can check the caption and the
    // default even where a fixed answer takes the default's place.
    QByteArray ask(const QByteArray& caption, const QByteArray& defaultValue) override {
        captions.push_back(caption);
        defaults.push_back(defaultValue);
        // An empty byte array is still an answer and is returned as such; the default comes back
        // only when no answer was set.
        return m_answer.value_or(defaultValue);
    }
    std::vector<QByteArray> captions;
    std::vector<QByteArray> defaults;

private:
    std::optional<QByteArray> m_answer;
};

// The lines a command inserts into an empty editor.
QByteArray linesOf(const char* itemName, std::optional<QByteArray> answer = std::nullopt) {
    // Each call makes its own editor and prompt, so the result holds the lines of this one command
    // and nothing from an earlier run.
    FixedWidthEditor editor("", 1000);
    ScriptedPrompt prompt(std::move(answer));
    // The result of the lookup is dereferenced unchecked, so itemName must be a name that the
    // catalogue holds.
    runAddCommand(*findAddCommand(itemName), editor, prompt, "\"");
    return editor.text();
}

// Each line gets its CRLF, the last one included, and an empty string stands for a blank line:
// "<center>", "", "</center>" becomes "<center>\r\n\r\n</center>\r\n".
QByteArray joined(std::initializer_list<const char*> lines) {
    QByteArray text;
    for (const char* line : lines)
        text += QByteArray(line) + "\r\n";
    return text;
}

// One command's question and its exact result for two answers. promptDefault is read only where
// promptCaption is set, so both are null for a command that asks nothing, and its two results are
// then the same.
struct CommandCase {
    const char* itemName;
    const char* promptCaption; // nullptr: asks nothing
    const char* promptDefault;
    QByteArray withDefault;
    QByteArray withTrickyValue; // the value: a "quote" & <angle> brackets and  blanks
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.itemName;
}

// The blanks at both ends show that the answer is not trimmed, and the quotes, ampersand and angle
// brackets show that it is not escaped: Title1 turns it into "<title> a "quote" & <b> </title>".
const QByteArray tricky = " a \"quote\" & <b> ";

class AddCommandLines : public testing::TestWithParam<CommandCase> {};

// The command runs twice, each time on an empty editor. The first run accepts the default and
// keeps its prompt, so that the question can be checked; the second goes through linesOf with the
// tricky answer, which a command without a question never reads.
TEST_P(AddCommandLines, AsksItsQuestionAndInsertsItsLinesExactly) {
    const CommandCase& c = GetParam();
    FixedWidthEditor editor("", 1000);
    ScriptedPrompt prompt;
    runAddCommand(*findAddCommand(c.itemName), editor, prompt, "\"");
    if (c.promptCaption) {
        // A fatal check, because the next two lines read element 0, which does not exist if the
        // command asked nothing. It also catches a command that asks twice.
        ASSERT_EQ(prompt.captions.size(), 1u);
        EXPECT_EQ(prompt.captions[0], c.promptCaption);
        EXPECT_EQ(prompt.defaults[0], c.promptDefault);
    } else {
        EXPECT_TRUE(prompt.captions.empty());
    }
    EXPECT_EQ(editor.text(), c.withDefault);
    EXPECT_EQ(linesOf(c.itemName, tricky), c.withTrickyValue);
}

// The defaults expected of Autor1 and mailto1. Their expected lines further down spell the same
// values out, so a change here needs the same change there.
const char* const autor = "Anna Marlow";
const char* const mail = "anna.marlow@example.com";

// One case for each command whose line count is fixed; list1, ollist1 and Table1 repeat a group
// and have tests of their own below. The item name becomes the test's name, so it must be unique
// and hold only letters, digits and underscores. Flash1 puts its one answer in two places, the
// movie parameter and the embed tag, and both must change together.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, AddCommandLines,
    testing::Values(
        CommandCase{"Link1", "Enter URL:", "http://", joined({"<a href=\"http://\"></a>"}),
                    joined({"<a href=\" a \"quote\" & <b> \"></a>"})},
        CommandCase{"style1", "Path to file:", "style.css",
                    joined({"<link href=\"style.css\" type=\"text/css\" rel=\"stylesheet\">"}),
                    joined({"<link href=\" a \"quote\" & <b> \" type=\"text/css\" "
                            "rel=\"stylesheet\">"})},
        CommandCase{"Icon1", "Path to file:", "favicon.ico",
                    joined({"<LINK REL=\"Shortcut Icon\" HREF=\"favicon.ico\">"}),
                    joined({"<LINK REL=\"Shortcut Icon\" HREF=\" a \"quote\" & <b> \">"})},
        CommandCase{"Title1", "Title:", "TITLE", joined({"<title>TITLE</title>"}),
                    joined({"<title> a \"quote\" & <b> </title>"})},
        CommandCase{"Keywords1", "Enter keywords (through a blank):", "",
                    joined({"<meta name=\"keywords\" content=\"\">"}),
                    joined({"<meta name=\"keywords\" content=\" a \"quote\" & <b> \">"})},
        CommandCase{"Charset1", "Enter the coding:", "windows-1251",
                    joined({"<meta http-equiv=\"Content-Type\" content=\"text/html\"; "
                            "charset=\"windows-1251\">"}),
                    joined({"<meta http-equiv=\"Content-Type\" content=\"text/html\"; "
                            "charset=\" a \"quote\" & <b> \">"})},
        CommandCase{"Autor1", "Your name:", autor,
                    joined({"<meta name=\"autor\" content=\"Anna Marlow\">"}),
                    joined({"<meta name=\"autor\" content=\" a \"quote\" & <b> \">"})},
        CommandCase{"mailto1", "e-mail:", mail,
                    joined({"<a href=\"mailto:anna.marlow@example.com\"></a>"}),
                    joined({"<a href=\"mailto: a \"quote\" & <b> \"></a>"})},
        CommandCase{"Body1", "bgcolor:", "#ffffff",
                    joined({"<body bgcolor=\"#ffffff\">", "", "</body>"}),
                    joined({"<body bgcolor=\" a \"quote\" & <b> \">", "", "</body>"})},
        CommandCase{"N1", "Alignment:", "left", joined({"<p align=\"left\">", "", "</p>"}),
                    joined({"<p align=\" a \"quote\" & <b> \">", "", "</p>"})},
        CommandCase{"Image1", "Path to file:", "marvost.jpg", joined({"<img src=\"marvost.jpg\">"}),
                    joined({"<img src=\" a \"quote\" & <b> \">"})},
        CommandCase{"HR1", "Color:", "White", joined({"<hr color=\"White\">"}),
                    joined({"<hr color=\" a \"quote\" & <b> \">"})},
        CommandCase{"Flash1", "Path to file:", "Marvost.swf",
                    joined({"<object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" "
                            "codebase=\"http://download.macromedia.com/pub/shockwave/cabs/flash/"
                            "swflash.cab#version=6,0,29,0\" width=100 height=100>",
                            " <param name=\"movie\" value=\"Marvost.swf\">",
                            " <param name=\"quality\" value=\"high\">",
                            " <embed src=\"Marvost.swf\" quality=\"high\" "
                            "pluginspage=\"http://www.macromedia.com/go/getflashplayer\" "
                            "type=\"application/x-shockwave-flash\" width=100 height=100>",
                            " </embed>", "</object>"}),
                    joined({"<object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" "
                            "codebase=\"http://download.macromedia.com/pub/shockwave/cabs/flash/"
                            "swflash.cab#version=6,0,29,0\" width=100 height=100>",
                            " <param name=\"movie\" value=\" a \"quote\" & <b> \">",
                            " <param name=\"quality\" value=\"high\">",
                            " <embed src=\" a \"quote\" & <b> \" quality=\"high\" "
                            "pluginspage=\"http://www.macromedia.com/go/getflashplayer\" "
                            "type=\"application/x-shockwave-flash\" width=100 height=100>",
                            " </embed>", "</object>"})},
        CommandCase{"center1", nullptr, nullptr, joined({"<center>", "", "</center>"}),
                    joined({"<center>", "", "</center>"})},
        CommandCase{"Bold1", nullptr, nullptr, joined({"<b></b>"}), joined({"<b></b>"})},
        CommandCase{
            "Style2", nullptr, nullptr,
            joined({"<STYLE type=text/css>", "BODY {", "\tSCROLLBAR-FACE-COLOR: #000000;",
                    "\tSCROLLBAR-HIGHLIGHT-COLOR: #00CC00;", "\tSCROLLBAR-SHADOW-COLOR: #00CC00;",
                    "\tSCROLLBAR-3DLIGHT-COLOR: #000000;", "\tSCROLLBAR-ARROW-COLOR: #00CC00;",
                    "\tSCROLLBAR-TRACK-COLOR: #000000;", "\tSCROLLBAR-DARKSHADOW-COLOR: #000000",
                    "}", "</STYLE>"}),
            joined({"<STYLE type=text/css>", "BODY {", "\tSCROLLBAR-FACE-COLOR: #000000;",
                    "\tSCROLLBAR-HIGHLIGHT-COLOR: #00CC00;", "\tSCROLLBAR-SHADOW-COLOR: #00CC00;",
                    "\tSCROLLBAR-3DLIGHT-COLOR: #000000;", "\tSCROLLBAR-ARROW-COLOR: #00CC00;",
                    "\tSCROLLBAR-TRACK-COLOR: #000000;", "\tSCROLLBAR-DARKSHADOW-COLOR: #000000",
                    "}", "</STYLE>"})},
        CommandCase{
            "Script1", nullptr, nullptr,
            joined({"<script language=JavaScript type=text/JavaScript><!--", "", "--></script>"}),
            joined({"<script language=JavaScript type=text/JavaScript><!--", "", "--></script>"})},
        CommandCase{"Break1", nullptr, nullptr, joined({"<br>"}), joined({"<br>"})},
        CommandCase{"Space1", nullptr, nullptr, joined({"&nbsp;"}), joined({"&nbsp;"})}),
    [](const testing::TestParamInfo<CommandCase>& info) { return info.param.itemName; });

// What list1 and ollist1 insert for one item: five lines, the blank one inside the div included.
// Both lists share it, so they differ only in their outer tags.
QByteArray listGroup() {
    return joined({" <li>", "  <div align=\"left\">", "", "  </div>", " </li>"});
}

// What Table1 inserts for one row; the indentation continues that of tableOpening, whose tbody is
// indented by one blank.
QByteArray tableGroup() {
    return joined(
        {"  <tr>", "   <td bgcolor=white width=180 height=20>", "", "   </td>", "  </tr>"});
}

// Kept apart from the closing lines because a bad count leaves just these lines in the editor.
const QByteArray tableOpening =
    joined({"<table width=180 border=0 cellspacing=0 cellpadding=0>", " <tbody>"});
const QByteArray tableClosing = joined({" </tbody>", "</table>"});

// The three commands run on one editor and one prompt, so the test also shows that each command's
// lines follow those of the one before. The prompt has no fixed answer, so the default of 3 is
// taken each time and each group appears three times.
TEST(RepeatedCommands, AskForACountAndRepeatTheirGroup) {
    ScriptedPrompt prompt;
    FixedWidthEditor editor("", 1000);
    runAddCommand(*findAddCommand("list1"), editor, prompt, "\"");
    runAddCommand(*findAddCommand("ollist1"), editor, prompt, "\"");
    runAddCommand(*findAddCommand("Table1"), editor, prompt, "\"");
    EXPECT_EQ(prompt.captions,
              (std::vector<QByteArray>{
                  "Enter amount of items:", "Enter amount of items:", "Amount of lines:"}));
    EXPECT_EQ(prompt.defaults, (std::vector<QByteArray>{"3", "3", "3"}));
    EXPECT_EQ(editor.text(), "<ul>\r\n" + listGroup().repeated(3) + "</ul>\r\n" + "<ol>\r\n" +
                                 listGroup().repeated(3) + "</ol>\r\n" + tableOpening +
                                 tableGroup().repeated(3) + tableClosing);
}

// A count of zero or less is no error: the loop just has nothing to repeat. "$FFFFFFFF" is
// hexadecimal for the 32-bit pattern of -1 and so belongs with the negative counts, unlike
// "$7FFFFFFF", which is positive and refused as too large further down.
TEST(RepeatedCommands, ZeroAndNegativeCountsInsertOnlyOpeningAndClosing) {
    for (const char* count : {"0", "-5", "-2147483648", "$FFFFFFFF"}) {
        EXPECT_EQ(linesOf("list1", count), "<ul>\r\n</ul>\r\n") << count;
        EXPECT_EQ(linesOf("Table1", count), tableOpening + tableClosing) << count;
    }
    // The smallest count that inserts a group, next to the zero above.
    EXPECT_EQ(linesOf("ollist1", "1"), "<ol>\r\n" + listGroup() + "</ol>\r\n");
}

// The opening lines go in before the count is converted, and a failed conversion does not take
// them out again. A trailing blank, a fraction, an empty answer and letters all fail. The empty
// QByteArray is passed on as the answer and does not fall back to the default of 3.
TEST(RepeatedCommands, ABadCountStopsAfterTheOpeningLines) {
    for (const QByteArray& count :
         {QByteArray("2 "), QByteArray("2.5"), QByteArray(), QByteArray("abc")}) {
        FixedWidthEditor editor("", 1000);
        ScriptedPrompt prompt(count);
        try {
            runAddCommand(*findAddCommand("Table1"), editor, prompt, "\"");
            // Reached only if the command returned normally. An exception of another type is not
            // caught here and fails the test through GoogleTest.
            ADD_FAILURE() << "no failure for " << count.constData();
        } catch (const EConvertError& failure) {
            // The message quotes the answer untouched, so the blank in '2 ' stays visible to the
            // user.
            EXPECT_EQ(failure.message(), "'" + count + "' is not a valid integer value");
        }
        EXPECT_EQ(editor.text(), tableOpening);
    }
}

// The limit is inclusive: kMaxCount itself inserts all its groups, and kMaxCount + 1 is refused.
TEST(RepeatedCommands, TheLargestAllowedCountIsInsertedAndALargerOneRefused) {
    EXPECT_EQ(linesOf("list1", QByteArray::number(kMaxCount)),
              "<ul>\r\n" + listGroup().repeated(kMaxCount) + "</ul>\r\n");
    // 2147483647 is the largest signed 32-bit number and "$7FFFFFFF" is the same number in
    // hexadecimal, so both notations meet the limit.
    for (const QByteArray& count :
         {QByteArray::number(kMaxCount + 1), QByteArray("2147483647"), QByteArray("$7FFFFFFF")}) {
        FixedWidthEditor editor("", 1000);
        ScriptedPrompt prompt(count);
        try {
            runAddCommand(*findAddCommand("ollist1"), editor, prompt, "\"");
            ADD_FAILURE() << "no failure for " << count.constData();
        } catch (const EConvertError& failure) {
            // Only the limit is looked for, so the wording may change as long as the message still
            // tells the user the largest count allowed.
            EXPECT_TRUE(failure.message().contains(QByteArray::number(kMaxCount)))
                << failure.message().constData();
        }
        // As with an unreadable count, the opening line is already in the editor when the failure
        // is thrown.
        EXPECT_EQ(editor.text(), "<ol>\r\n");
    }
}

// Comparing the whole list finds a missing, an added and a moved command alike. A new command
// therefore needs its name here, at its place in the menu, as well as a case for its lines above.
TEST(Catalogue, HoldsTheTwentyTwoMenuItemsInMenuOrder) {
    std::vector<QByteArray> names;
    for (const AddCommand& command : addCommands())
        names.emplace_back(command.itemName);
    EXPECT_EQ(names, (std::vector<QByteArray>{
                         "Link1",    "list1",   "style1", "Icon1",  "Title1",  "Keywords1",
                         "Charset1", "Autor1",  "Body1",  "N1",     "Image1",  "Table1",
                         "center1",  "mailto1", "Bold1",  "Style2", "Script1", "Flash1",
                         "ollist1",  "Break1",  "Space1", "HR1"}));
}

} // namespace
