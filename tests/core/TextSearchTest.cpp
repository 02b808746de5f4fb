// Finding, counting and replacing in a text of bytes, and the places Go to line takes.

#include "TextSearch.h"
#include "LinePlace.h"

#include <gtest/gtest.h>

namespace {

// The defaults search for plain text, in any case and inside words, so a case names only what it
// changes. The values are given by position and must follow the order of the fields in
// SearchOptions.
SearchOptions options(const char* text, bool matchCase = false, bool wholeWord = false,
                      bool regularExpression = false) {
    return {QByteArray(text), matchCase, wholeWord, regularExpression};
}

// Every match of `search` in `text` as "start-end".
std::vector<std::string> matchesOf(const TextSearch& search, QByteArrayView text) {
    std::vector<std::string> found;
    // The search is repeated from where the last match ended, so matches never overlap, and it
    // ends when none is found or the place passes the end of the text.
    for (qint64 at = 0; auto match = search.findForward(text, at, text.size());) {
        found.push_back(std::to_string(match->start) + "-" + std::to_string(match->end));
        // An empty match ends where it starts and would be found again for ever, so the next
        // search begins one byte further on. For "x*" in "ab" this gives 0-0, 1-1 and 2-2.
        at = match->end > match->start ? match->end : match->end + 1;
        // An empty match at the very end sets the place one past the text: after 2-2 in "ab" it is
        // 3, from where no search may start.
        if (at > text.size())
            break;
    }
    return found;
}

// Matches are given as byte offsets, not characters: "ÉTÉ" takes five bytes, so the word after it
// and the space is 6-11.
struct FindCase {
    const char* what;
    SearchOptions options;
    QByteArray text;
    std::vector<std::string> matches;
};

class FindTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindTest, FindsEveryMatchWithTheOptions) {
    const FindCase& c = GetParam();
    const TextSearch search(c.options);
    // A search that can't be used ends the test here with its reason, rather than with a list of
    // matches that differ.
    ASSERT_TRUE(search.isValid()) << search.error().toStdString();
    EXPECT_EQ(matchesOf(search, c.text), c.matches) << c.what;
    // The count has to agree with the matches found one by one, so empty matches must move it on
    // in the same way.
    EXPECT_EQ(search.count(c.text, 0, c.text.size(), c.text.size()).total,
              static_cast<qint64>(c.matches.size()))
        << c.what;
    // Counted a piece at a time, in pieces that end inside matches and characters.
    for (const auto& [bytes, most] : {std::pair<qint64, qint64>{1, 1}, {2, 1}, {3, 2}}) {
        // The counter keeps its place between calls, so a new one is needed for each size of
        // piece.
        MatchCounter counter(search, 0, c.text.size(), c.text.size());
        int pieces = 0;
        // `countOn` returns true once the range is counted. The limit turns a counter that makes
        // no progress into a failure instead of an endless loop; the texts are under 20 bytes, so
        // even pieces of one byte stay far below it.
        while (!counter.countOn(c.text, bytes, most))
            ASSERT_LT(++pieces, 1000) << c.what;
        EXPECT_EQ(counter.counted().total, static_cast<qint64>(c.matches.size()))
            << c.what << ", pieces of " << bytes;
    }
}

// Whole words treat "_" and letters beyond ASCII as parts of a word, but not ".": in "in into pin
// in_ in." only 0-2 and 16-18 are left. The text that is not UTF-8 is written as two literals
// because "b" is a hexadecimal digit and would be read as part of "\xff". Its match at 2-3 shows
// that the invalid byte before it still counts as one.
INSTANTIATE_TEST_SUITE_P(
    Options, FindTest,
    testing::Values(
        FindCase{"any case by default", options("div"), "<DIV><div>", {"1-4", "6-9"}},
        FindCase{"match case", options("div", true), "<DIV><div>", {"6-9"}},
        FindCase{"case of letters beyond ASCII", options("été"), "ÉTÉ été", {"0-5", "6-11"}},
        FindCase{
            "whole words", options("in", false, true), "in into pin in_ in.", {"0-2", "16-18"}},
        FindCase{"whole words beyond ASCII", options("ab", false, true), "abé ab", {"5-7"}},
        FindCase{"plain text is not a pattern", options("a.c"), "abc a.c", {"4-7"}},
        FindCase{"a plain \\E stays plain", options("\\E*"), "x\\E*", {"1-4"}},
        FindCase{"a regular expression",
                 options("d[io]v", false, false, true),
                 "dov div",
                 {"0-3", "4-7"}},
        FindCase{"^ and $ at every CR LF",
                 options("^\\w+$", false, false, true),
                 "one\r\ntwo\r\nthree",
                 {"0-3", "5-8", "10-15"}},
        FindCase{"a pattern across a CR LF",
                 options("</p>\\r\\n<p>", false, false, true),
                 "<p>a</p>\r\n<p>b</p>",
                 {"4-13"}},
        FindCase{"dot stops at a line break",
                 options("a.*", false, false, true),
                 "ab\r\nac",
                 {"0-2", "4-6"}},
        FindCase{"bytes that are not UTF-8 are kept",
                 options("b"),
                 "a\xff"
                 "b\xc3",
                 {"2-3"}},
        FindCase{"empty matches move on",
                 options("x*", false, false, true),
                 "ab",
                 {"0-0", "1-1", "2-2"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Characters are counted from 1, and the fault in "(ab" shows only at its end, after three
// characters, hence 4. With whole words the place must still be one in the expression as typed:
// "a[" has two characters, so 3. An empty search is invalid too but gives no error, so an empty
// error doesn't mean that a search can be used.
TEST(TextSearchTest, AnInvalidExpressionSaysWhyAndWhere) {
    const TextSearch search(options("(ab", false, false, true));
    EXPECT_FALSE(search.isValid());
    EXPECT_EQ(search.error(), "missing closing parenthesis at character 4");
    const TextSearch wholeWords(options("a[", false, true, true));
    EXPECT_TRUE(wholeWords.error().endsWith("at character 3")) << wholeWords.error().toStdString();
    EXPECT_FALSE(TextSearch(options("")).isValid());
    EXPECT_TRUE(TextSearch(options("")).error().isEmpty());
}

TEST(TextSearchTest, AGroupRepeatedOverALongLineIsStillFound) {
    // The group has to repeat 200,000 times before the "c", which would exhaust a matcher that
    // keeps a limited amount of state for each repeat. The match must cover all 200,001 bytes.
    const QByteArray text = QByteArray("ab").repeated(100000) + "c";
    const TextSearch search(options("(a|b)+c", false, false, true));
    const auto match = search.findForward(text, 0, text.size());
    ASSERT_TRUE(match);
    EXPECT_EQ(match->end - match->start, text.size());
}

TEST(TextSearchTest, FindsBackwardTheLastMatchBeforeAPlace) {
    const QByteArray text = "ab ab ab";
    const TextSearch search(options("ab"));
    // The match's start must lie before the place, not its end: from 6 the match at 6 is left out
    // and 3 is found, while from 1 the match at 0 counts although it ends at 2.
    EXPECT_EQ(search.findBackward(text, 0, 6)->start, 3);
    EXPECT_EQ(search.findBackward(text, 0, 1)->start, 0);
    EXPECT_FALSE(search.findBackward(text, 0, 0));
    // The only match is more than 300 KB before the place, so a search that looked back over just
    // a short stretch would miss it.
    QByteArray far = "ab" + QByteArray(300 * 1024, ' ') + "x";
    EXPECT_EQ(search.findBackward(far, 0, far.size())->start, 0) << "found beyond the first reach";
}

TEST(TextSearchTest, CountsThoseBeforeAPlaceWithinARange) {
    const QByteArray text = "a a a a a";
    const TextSearch search(options("a"));
    // The letters are at 0, 2, 4, 6 and 8. The range from 2 to 7 holds three of them, and those at
    // 2 and 4 are before 5.
    const MatchCount counted = search.count(text, 2, 7, 5);
    EXPECT_EQ(counted.total, 3);
    EXPECT_EQ(counted.before, 2);
    MatchCounter inPieces(search, 2, 7, 5);
    // The body is empty because each call does a piece of the work itself; the totals are read
    // only after the last one.
    while (!inPieces.countOn(text, 1, 1)) {
    }
    EXPECT_EQ(inPieces.counted().total, 3);
    EXPECT_EQ(inPieces.counted().before, 2);
}

TEST(TextSearchTest, AMatchIsFoundOnlyWhereItStarts) {
    const QByteArray text = "xx ab ab";
    const TextSearch search(options("ab"));
    // The next match starts at 3, and one further on doesn't count. The end of the text is a valid
    // place to ask about, with no match there.
    EXPECT_FALSE(search.matchStartingAt(text, 2));
    EXPECT_EQ(search.matchStartingAt(text, 3)->end, 5);
    EXPECT_FALSE(search.matchStartingAt(text, 4));
    EXPECT_FALSE(search.matchStartingAt(text, text.size()));
}

struct ReplaceCase {
    const char* what;
    SearchOptions options;
    QByteArray text;
    QByteArray replacement;
    QByteArray result;
    qint64 count;
};

class ReplaceAllTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesEveryMatchInOnePass) {
    const ReplaceCase& c = GetParam();
    const TextSearch search(c.options);
    // The result is one stretch of the text and what to put in its place, not the whole new text,
    // so it is put in here before comparing. With nothing to replace, doing so must leave the text
    // as it was.
    const ReplacedText replaced = search.replaceAll(c.text, 0, c.text.size(), c.replacement);
    QByteArray result = c.text;
    result.replace(replaced.start, replaced.end - replaced.start, replaced.text);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(replaced.count, c.count) << c.what;
}

// Only a regular expression gives "$" and "\" a meaning in the replacement; "$$" and "\\" then
// stand for the characters themselves. With "\2:$1", "a=1" becomes "1:a". The pattern "^" matches
// without taking any text, at 0 and at 3 in "a\r\nb", so the replacement is inserted there.
INSTANTIATE_TEST_SUITE_P(
    Replacements, ReplaceAllTest,
    testing::Values(
        ReplaceCase{"plain", options("div"), "<div>a</div>", "section", "<section>a</section>", 2},
        ReplaceCase{"plain text keeps $1 and \\1", options("b"), "abc", "$1\\1", "a$1\\1c", 1},
        ReplaceCase{"groups by \\1 and $2", options("(\\w+)=(\\w+)", false, false, true), "a=1 b=2",
                    "\\2:$1", "1:a 2:b", 2},
        ReplaceCase{"\\0, $$ and \\\\", options("x", false, false, true), "x", "[\\0$$\\\\]",
                    "[x$\\]", 1},
        ReplaceCase{"an unset group is empty", options("(a)|b", false, false, true), "ab", "<$1>",
                    "<a><>", 2},
        ReplaceCase{"at every line start", options("^", false, false, true), "a\r\nb", "> ",
                    "> a\r\n> b", 2},
        ReplaceCase{"nothing to replace", options("z"), "abc", "y", "abc", 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(TextSearchTest, ReplaceAllStaysInItsRangeAndMovesPlaces) {
    const QByteArray text = "aa|aa|aa";
    const TextSearch search(options("a"));
    // Places: before the range, inside a match, between matches, after the range.
    const ReplacedText replaced = search.replaceAll(text, 3, 5, "xyz", {1, 3, 5, 7});
    EXPECT_EQ(replaced.count, 2);
    EXPECT_EQ(replaced.start, 3);
    EXPECT_EQ(replaced.end, 5);
    EXPECT_EQ(replaced.text, "xyzxyz");
    // Both matches grow from one byte to three. The place 3, where the first match starts, goes to
    // the end of its replacement at 6; 5 goes past both replacements to 9; 7 moves by the four
    // bytes gained, to 11; and 1 is before the range and stays.
    EXPECT_EQ(replaced.mapped, (std::vector<qint64>{1, 6, 9, 11}));
}

struct LinePlaceCase {
    const char* typed;
    // Empty when the typed text is to be refused.
    std::optional<std::pair<qint64, qint64>> place;
};

class LinePlaceTest : public testing::TestWithParam<LinePlaceCase> {};

TEST_P(LinePlaceTest, ReadsALineAndAColumn) {
    const auto parsed = parseLinePlace(QString::fromUtf8(GetParam().typed));
    // This has to end the test on a mismatch, as the expected place is read below whenever
    // something was parsed.
    ASSERT_EQ(parsed.has_value(), GetParam().place.has_value()) << GetParam().typed;
    if (parsed) {
        EXPECT_EQ(std::make_pair(parsed->line, parsed->column), *GetParam().place);
    }
}

// Lines and columns count from 1, so 0 is refused for either, and a line alone means its column 1.
// Spaces around the numbers are allowed, a third number is not.
INSTANTIATE_TEST_SUITE_P(Typed, LinePlaceTest,
                         testing::Values(LinePlaceCase{"412", std::make_pair(412, 1)},
                                         LinePlaceCase{" 12 : 7 ", std::make_pair(12, 7)},
                                         LinePlaceCase{"0", std::nullopt},
                                         LinePlaceCase{"3:0", std::nullopt},
                                         LinePlaceCase{"", std::nullopt},
                                         LinePlaceCase{"1:2:3", std::nullopt},
                                         LinePlaceCase{"x", std::nullopt}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace
