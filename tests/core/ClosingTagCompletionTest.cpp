// Typing "</" completes the end tag of the innermost element open at the caret, and nothing
// where the markup holds no such element or the caret stands in text the parser does not read
// as markup.

#include "ClosingTagCompletion.h"

#include <gtest/gtest.h>

namespace {

struct CompletionCase {
    const char* what;
    const char* text; // '|' marks the caret, just after the "</" typed
    const char* inserted;
};

class ClosingTagCompletionTest : public testing::TestWithParam<CompletionCase> {};

TEST_P(ClosingTagCompletionTest, CompletesTheInnermostOpenElement) {
    const CompletionCase& c = GetParam();
    QByteArray text(c.text);
    const qint64 caret = text.indexOf('|');
    ASSERT_GE(caret, 0);
    text.remove(caret, 1);
    EXPECT_EQ(closingTagCompletion(text, caret), QByteArray(c.inserted));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ClosingTagCompletionTest,
    testing::Values(
        CompletionCase{"an open element", "<div>hello </|", "div>"},
        CompletionCase{"the name as written", "<DIV>x</|", "DIV>"},
        CompletionCase{"the innermost of several", "<div><ul><li>a</|", "li>"},
        CompletionCase{"before the rest of the page", "<div><span>a</|\n</div>", "span>"},
        CompletionCase{"a paragraph that a second one closed", "<p>a<p>b</|", "p>"},
        CompletionCase{"a paragraph that a div closed", "<p>a<div>b</|", "div>"},
        CompletionCase{"a paragraph closed by what follows", "<p>a</|<div>b</div>", "p>"},
        CompletionCase{"a void element skipped", "<div><img src=a.png></|", "div>"},
        CompletionCase{"a line break skipped", "<div>a<br>b</|", "div>"},
        CompletionCase{"a table row, its body implied", "<table><tr><td>x</td></|", "tr>"},
        CompletionCase{"an SVG element, case kept", "<svg><linearGradient></|", "linearGradient>"},
        CompletionCase{"a self-closed SVG element skipped", "<svg><circle/></|", "svg>"},
        CompletionCase{"its end tag already follows", "<div></|</div>", ""},
        CompletionCase{"everything closed", "<b>x</b></|", ""},
        CompletionCase{"only implied elements", "hello </|", ""},
        CompletionCase{"in an open comment", "<div><!-- a </|", ""},
        CompletionCase{"in a closed comment", "<div><!-- a </| -->", ""},
        CompletionCase{"in a script", "<div><script>if (a </|", ""},
        CompletionCase{"in a script before its end", "<script>a </|</script>", ""},
        CompletionCase{"in a style sheet", "<style>p { } </|", ""},
        CompletionCase{"in a text area", "<textarea>a </|", ""},
        CompletionCase{"in the title", "<title>a </|", ""},
        CompletionCase{"in an attribute value", "<div><a href=\"</|\">", ""},
        CompletionCase{"in a tag still being written", "<div><a href=\"</|", ""},
        CompletionCase{"not after \"</\"", "<div>a/|", ""},
        CompletionCase{"at the start", "</|", ""}),
    [](const testing::TestParamInfo<CompletionCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// The parser reads the text before the caret on each "</", so a key in a page too long for that
// completes nothing; an end tag far after the caret is not looked for.
TEST(ClosingTagCompletion, LongTextsAreReadOnlyNearTheCaret) {
    const QByteArray rows = QByteArray("<p>row</p>\r\n").repeated(100 * 1024);
    const QByteArray farEnd = "<div>a</" + rows + "</div>";
    EXPECT_EQ(closingTagCompletion(farEnd, 8), QByteArray("div>"));
    const QByteArray longBefore = "<div>" + rows + "</";
    EXPECT_EQ(closingTagCompletion(longBefore, longBefore.size()), QByteArray());
}

} // namespace
