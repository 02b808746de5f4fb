// The side preview's copy marks each start tag with its offset in the text, and the caret leads
// to the element that holds it.

#include "SourceMarks.h"

#include <gtest/gtest.h>

namespace {

// `pattern` with each "{N}" replaced by the source mark of offset N.
QByteArray withMarks(QByteArray pattern) {
    // Each pass replaces the first "{N}" and searches again from the start, which ends because the
    // text put in holds no brace of its own. A pattern "<p{0}>a <b{5}>" thus takes two passes.
    // Every "{" in a pattern needs a "}" after it, so a case can't use braces as ordinary text.
    for (qint64 open = pattern.indexOf('{'); open >= 0; open = pattern.indexOf('{')) {
        const qint64 close = pattern.indexOf('}', open);
        const QByteArray offset = pattern.mid(open + 1, close - open - 1);
        pattern.replace(open, close - open + 1,
                        QByteArray(" ") + kSourceMarkAttribute + "=\"" + offset + "\"");
    }
    return pattern;
}

// The copy is written out in full apart from its marks, so a case also fails when anything else in
// the text is changed, such as the case of a tag name, a quote or a line break.
struct MarkCase {
    const char* what;
    const char* text;
    // When empty, no base element is expected in the copy, even if the text has a doctype to put
    // one after.
    const char* baseHref;
    // N counts bytes of `text`, not of the copy. In "<p>a <b>b</b></p>" the second tag starts at
    // 5, and stays 5 although the mark put into the first tag moves it further on.
    const char* copy; // with {N} for the mark of offset N
};

// Test names here are only numbers, so this is what tells which case failed. It must stay in the
// namespace of the type, where the test library looks it up.
void PrintTo(const MarkCase& c, std::ostream* os) {
    *os << c.what;
}

class MarkingTest : public testing::TestWithParam<MarkCase> {};

TEST_P(MarkingTest, MarksEveryStartTagOfTheCopyOnly) {
    const MarkCase& c = GetParam();
    // Only the copy's text is compared here. The elements that the same call returns are checked
    // by ElementSpanTest and RevealTest.
    EXPECT_EQ(markSourcePositions(c.text, c.baseHref).html, withMarks(c.copy));
}

// An inserted base moves no offset: the doctype case has 15 characters and a CR LF before
// "<html>", so its mark is 17 with the base in between. Where the page has a base of its own, the
// inserted one holds that address already resolved and stands before it, since a browser follows
// the first base that has an href. A base with only a target is passed over for the next one. End
// tags that make a browser create an element, "</p>" and "</br>", have no start tag in the text to
// mark.
const MarkCase kMarkCases[] = {
    {"plain elements", "<p>a <b>b</b></p>", "", "<p{0}>a <b{5}>b</b></p>"},
    {"tag names in any case, attributes kept", "<DIV class=x>t</DIV>", "",
     "<DIV{0} class=x>t</DIV>"},
    {"a '>' in a quoted value", "<a title=\"x>y\" href=z>t</a>", "",
     "<a{0} title=\"x>y\" href=z>t</a>"},
    {"void and self-closed tags", "<br/><img src=i.png>", "", "<br{0}/><img{5} src=i.png>"},
    {"comments hold no tags", "<!-- <p> --><i>x</i>", "", "<!-- <p> --><i{12}>x</i>"},
    {"a script's text holds no tags", "<script>if(a<b)w('<p>')</script><i>", "",
     "<script{0}>if(a<b)w('<p>')</script><i{32}>"},
    {"a style sheet's text holds no tags", "<style>a<b;</style><u>", "",
     "<style{0}>a<b;</style><u{19}>"},
    {"a comment ended as a browser ends it too", "<!-- <p> --!><i>x</i>", "",
     "<!-- <p> --!><i{13}>x</i>"},
    {"an SVG style's content holds tags", "<svg><style><g>x</g></style></svg>", "",
     "<svg{0}><style{5}><g{12}>x</g></style></svg>"},
    {"an SVG CDATA section holds no tags", "<svg><![CDATA[<p>]]><g/></svg>", "",
     "<svg{0}><![CDATA[<p>]]><g{20}/></svg>"},
    {"text with a lone '<'", "a < b <p>", "", "a < b <p{6}>"},
    {"an end tag read as a start tag gets no mark", "<div>a</p>b</br></div>", "",
     "<div{0}>a</p>b</br></div>"},
    {"an unfinished tag at the end is left as typed", "<p>ok</p><di", "", "<p{0}>ok</p><di"},
    {"an unfinished quoted value at the end", "<p>ok<a href=\"x", "", "<p{0}>ok<a href=\"x"},
    {"the base goes after a doctype", "<!DOCTYPE html>\r\n<html>", "file:///f/",
     "<!DOCTYPE html><base href=\"file:///f/\">\r\n<html{17}>"},
    {"the base goes first without a doctype", "<p>x", "file:///f/",
     "<base href=\"file:///f/\"><p{0}>x"},
    {"the base's address is escaped", "", "file:///a&b/\"",
     "<base href=\"file:///a&amp;b/&quot;\">"},
    {"no base for the untitled document", "<!doctype html><p>", "", "<!doctype html><p{15}>"},
    {"the page's own relative base, resolved against the folder", "<base href=\"sub/\"><p>",
     "file:///f/", "<base href=\"file:///f/sub/\"><base{0} href=\"sub/\"><p{18}>"},
    {"the page's own base on the web", "<base target=_top><base href='https://x.test/a/'>",
     "file:///f/",
     "<base href=\"https://x.test/a/\"><base{0} target=_top><base{18} href='https://x.test/a/'>"},
};

INSTANTIATE_TEST_SUITE_P(Texts, MarkingTest, testing::ValuesIn(kMarkCases));

struct SpanCase {
    const char* what;
    const char* text;
    // The end is one past the element's last byte: "<p>a</p>x" gives 0 and 8, and the "x" at 8 is
    // outside.
    std::vector<std::pair<qint64, qint64>> spans; // start and end of each element, in order
};

void PrintTo(const SpanCase& c, std::ostream* os) {
    *os << c.what;
}

class ElementSpanTest : public testing::TestWithParam<SpanCase> {};

TEST_P(ElementSpanTest, EndsEachElementWhereTheBrowserDoes) {
    const SpanCase& c = GetParam();
    std::vector<std::pair<qint64, qint64>> spans;
    // Elements are taken in the order they are returned, and the whole lists are compared, so a
    // missing, extra or misplaced element fails the case as a wrong end does.
    for (const SourceElement& element : markSourcePositions(c.text, "").elements)
        spans.emplace_back(element.start, element.end);
    EXPECT_EQ(spans, c.spans);
}

// An element closed by its own end tag includes that tag; one closed by something else stops
// before it. In "<ul><li>a<li>b</ul>" the first item ends at 9, where the second starts, and the
// second at 14, where "</ul>" starts, while the list runs to 19. The paragraph inside a table is
// shown by a browser before the table, yet it keeps its place in the text, 21 to 29, and its turn
// after the cell.
const SpanCase kSpanCases[] = {
    {"after its end tag", "<p>a</p>x", {{0, 8}}},
    {"nested", "<div><b>x</b></div>", {{0, 19}, {5, 13}}},
    {"a list item at the next item and at the list's end",
     "<ul><li>a<li>b</ul>",
     {{0, 19}, {4, 9}, {9, 14}}},
    {"a paragraph at a block that starts", "<p>a<div>b</div>", {{0, 4}, {4, 16}}},
    {"table cells and rows",
     "<table><tr><td>a<td>b<tr><td>c</table>",
     {{0, 38}, {7, 21}, {11, 16}, {16, 21}, {21, 30}, {25, 30}}},
    {"void elements at their tag's end", "<img src=x><p>t</p>", {{0, 11}, {11, 19}}},
    {"an end tag that closes nothing is ignored", "<b>x</i>y</b>", {{0, 13}}},
    {"an element left open ends with the text", "<div>abc", {{0, 8}}},
    {"inner elements end at the outer end tag", "<div><i>x</div>", {{0, 15}, {5, 9}}},
    {"a text element's \"/>\" does not end it", "<title/>t</title><p>", {{0, 17}, {17, 20}}},
    {"an HTML element's \"/>\" does not end it", "<div/>a</div><p>", {{0, 13}, {13, 16}}},
    {"an SVG element's \"/>\" ends it", "<svg><rect/><g>x</g></svg>", {{0, 26}, {5, 12}, {12, 20}}},
    {"an SVG title holds HTML", "<svg><title><i>x</i></title></svg>", {{0, 34}, {5, 28}, {12, 20}}},
    {"an HTML tag ends the SVG it stands in", "<svg><g><p>x", {{0, 8}, {5, 8}, {8, 12}}},
    {"an HTML tag stays in an SVG foreignObject, whose HTML content ignores the SVG's end tag",
     "<svg><foreignObject><p>x</svg>",
     {{0, 30}, {5, 30}, {20, 30}}},
    {"elements moved before a table, in the order of their start tags",
     "<table><tr><td>a</td><p>b</p></tr></table>",
     {{0, 42}, {7, 34}, {11, 21}, {21, 29}}},
};

INSTANTIATE_TEST_SUITE_P(Texts, ElementSpanTest, testing::ValuesIn(kSpanCases));

// The flags come in the order of the start tags: html, head and body are set, the paragraph is
// not. RevealTest relies on the difference, as a caret held by nothing closer than the body leads
// to an element on its line instead.
TEST(ElementSpanTest, KnowsTheWholePageElements) {
    const MarkedCopy copy = markSourcePositions("<html><head></head><body><p>x</body></html>", "");
    std::vector<bool> wholePage;
    for (const SourceElement& element : copy.elements)
        wholePage.push_back(element.wholePage);
    EXPECT_EQ(wholePage, (std::vector<bool>{true, true, true, false}));
}

// A page with an element per line, a blank line, and a line holding two elements.
const QByteArray kPage = "<html>\r\n"
                         "<head><title>T</title>\r\n</head>\r\n"
                         "<body>\r\n"
                         "<h1>Title</h1>\r\n"
                         "<p>one <b>two</b></p>\r\n"
                         "\r\n"
                         "text <i>three</i> <u>four</u>\r\n"
                         "<div>long\r\nlong\r\nlong end</div>\r\n"
                         "after\r\n"
                         "</body></html>";

struct RevealCase {
    const char* what;
    // This must occur in kPage, and its first occurrence counts: "long" means the first of the
    // three lines of the div.
    const char* caretBefore; // the caret stands just before the first occurrence of this
    int caretShift;          // and this many characters further on
    // This too is looked up by its first occurrence, so a tag used here has to be the first of its
    // kind in kPage.
    const char* revealed;    // the start tag of the element to reveal, or "" for the top
    bool bottom = false;     // its bottom edge
};

void PrintTo(const RevealCase& c, std::ostream* os) {
    *os << c.what;
}

class RevealTest : public testing::TestWithParam<RevealCase> {};

TEST_P(RevealTest, RevealsTheElementThatHoldsTheCaretElseOneOnItsLine) {
    const RevealCase& c = GetParam();
    // For the blank line, the first "\r\n\r\n" is at 86 and the shift of 2 skips the break that
    // ends the line before, so the caret is at 88.
    const qint64 caret = kPage.indexOf(c.caretBefore) + c.caretShift;
    // A caret at 0 is handled apart because a search back from -1 would begin at the end of the
    // page. Starting at `caret - 1` leaves out a break that begins at the caret itself: on the
    // blank line the break found is at 86, so the line starts at 88 and, with its own break at 88,
    // is empty.
    const qint64 lineStart = caret == 0 ? 0 : kPage.lastIndexOf("\r\n", caret - 1) + 2;
    qint64 lineEnd = kPage.indexOf("\r\n", caret);
    // The page's last line has no CR LF after it and ends with the page.
    if (lineEnd < 0)
        lineEnd = kPage.size();
    const RevealPlace place =
        placeToReveal(markSourcePositions(kPage, "").elements, caret, lineStart, lineEnd);
    // The top is expected as -1. It can't go through the search, which finds an empty string at 0,
    // the offset of the html element.
    EXPECT_EQ(place.element, *c.revealed == '\0' ? -1 : kPage.indexOf(c.revealed));
    EXPECT_EQ(place.bottom, c.bottom);
}

// An element's end is outside it: the caret after "</h1>" is at 63, where the heading ends, so
// only the body holds it and the line decides. On the blank line, "nearest before" goes by start
// tags: the "<b>" at 72 is chosen over the paragraph at 65, although the paragraph ends later.
// Within the long div, the caret's line decides between top and bottom.
const RevealCase kRevealCases[] = {
    {"inside the innermost element", "two", 1, "<b>"},
    {"inside its parent", "one", 0, "<p>"},
    {"on the '<' of a start tag", "<h1>", 0, "<h1>"},
    {"inside a start tag", "<h1>", 2, "<h1>"},
    {"inside an end tag", "</h1>", 2, "<h1>"},
    {"after an end tag, held by the body: the line's first element", "</h1>", 5, "<h1>"},
    {"between elements on a line: its first", "text", 0, "<i>"},
    {"on a blank line: the bottom of the nearest element before it", "\r\n\r\n", 2, "<b>", true},
    {"inside the body's start tag: the nearest before is in the head, the top", "<body>", 1, ""},
    {"on the html element's line: before every element, the top", "<html>", 0, ""},
    {"in the head's title: the top", "T<", 0, ""},
    {"in the head after its title: the top", "</head>", 0, ""},
    {"on a long element's first line: its top", "long", 2, "<div>"},
    {"at the end of a long element: its bottom", "end</div>", 0, "<div>", true},
    {"after the last element: its bottom", "after", 0, "<div>", true},
};

INSTANTIATE_TEST_SUITE_P(Carets, RevealTest, testing::ValuesIn(kRevealCases));

} // namespace
