// A change inside one element of the side preview's copy is made in the page in place: the
// element's new markup, and how the marks after it move.

#include "CopyPatch.h"
#include "HtmlParse.h"
#include "PatchedCopy.h"

#include <gtest/gtest.h>

namespace {

// A row is an edit, given as the source before and after it, with the element that patchBetween
// should choose to replace. The test marks both sources, asks for the patch between them and
// applies it to the older copy, which must then match the newer one.
struct PatchCase {
    const char* what;
    // The source that the copy on screen was made from; the text after the edit is in the next
    // field.
    const char* shown;
    const char* text;
    // The offset in the source at which the element's start tag begins. "<body>" fills offsets 0
    // to 5, so the paragraph right after it is 6. Zero is a real answer, as in the row for the
    // title, which is why "no patch" needs a negative number. The offset is the same in both
    // sources, as the edit lies inside the element and the text before it is unchanged.
    qint64 element; // -1: no patch, the whole copy loads
};

void PrintTo(const PatchCase& c, std::ostream* os) {
    *os << c.what;
}

class CopyPatchTest : public testing::TestWithParam<PatchCase> {};

// Each patch, made to the copy on screen, gives the new copy exactly.
TEST_P(CopyPatchTest, ChangesOneElementInPlaceOrNone) {
    const PatchCase& c = GetParam();
    // Both calls get the same second argument, so the two copies can differ through their text
    // alone.
    const MarkedCopy before = markSourcePositions(c.shown, "file:///f/");
    const MarkedCopy after = markSourcePositions(c.text, "file:///f/");
    const std::optional<CopyPatch> patch = patchBetween(c.shown, before, c.text, after);
    if (c.element < 0) {
        // The message reads the patch, which is sound because GoogleTest evaluates it just when
        // the expectation fails, and then there is a patch to read.
        EXPECT_FALSE(patch) << "patched element " << patch->element;
        return;
    }
    // This has to be an ASSERT: the lines below dereference the optional, which is undefined when
    // it is empty.
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->element, c.element);
    // Comparing the whole copy also covers what lies after the element. In the first row " more"
    // adds five characters, so the second paragraph's start moves from 16 to 21, and a patch that
    // left its mark at 16 would fail here.
    EXPECT_EQ(patchedCopy(before, *patch), after.html);
}

// The element expected is the innermost one that holds the whole edit. Changing "bc" to "c" inside
// <b> gives 15, the <b> itself, but renaming <p> to <h1> changes the tags of the child at 11, so
// its parent <div> at 6 is replaced. An edit with nothing smaller than the body around it gives
// -1. Many rows edit a harmless paragraph and still expect -1, because something elsewhere on the
// page rules out a patch. The rows called patchable are their near misses, and guard against
// refusing too much.
const PatchCase kPatchCases[] = {
    {"a word typed in a paragraph", "<body><p>one</p><p>two</p></body>",
     "<body><p>one more</p><p>two</p></body>", 6},
    {"a letter deleted in a nested element", "<body><div><p>a<b>bc</b></p></div><i>x</i></body>",
     "<body><div><p>a<b>c</b></p></div><i>x</i></body>", 15},
    {"an attribute changed", "<body><p class=a>t</p><p>u</p></body>",
     "<body><p class=b>t</p><p>u</p></body>", 6},
    {"a tag renamed with its end tag: the element holding them changes",
     "<body><div><p>t</p></div></body>", "<body><div><h1>t</h1></div></body>", 6},
    {"a title renamed: the whole page loads", "<title/>t</title><div><p>q</div>",
     "<titlxe/>t</title><div><p>q</div>", -1},
    {"an element added inside another", "<body><ul><li>a</ul><p>z</p></body>",
     "<body><ul><li>a<li>b</ul><p>z</p></body>", 6},
    {"a style rule in the head", "<html><head><style>*{color:#12}</style></head><p>x",
     "<html><head><style>*{color:#123}</style></head><p>x", 12},
    {"the title", "<title>Old</title><p>x", "<title>New page</title><p>x", 0},
    {"text right in the body: the whole page loads", "<body>one<p>t</p></body>",
     "<body>two<p>t</p></body>", -1},
    {"an end tag typed that closes the element early", "<body><div><p>ab</p>c</div></body>",
     "<body><div><p>a</div>b</p>c</div></body>", -1},
    {"an element's start tag opened: the whole page loads", "<body><p>a</p></body>",
     "<body><p>a</p><</body>", -1},
    {"no change", "<p>a</p>", "<p>a</p>", -1},
    {"a base typed in an element: the whole page loads", "<body><div><p>x</p></div></body>",
     "<body><div><p>x</p><base href=sub/></div></body>", -1},
    {"a page with a script loads whole", "<body><p>a</p><script>x()</script></body>",
     "<body><p>ab</p><script>x()</script></body>", -1},
    {"a script typed in loads whole", "<body><div>a</div></body>",
     "<body><div>a<script>x()</script></div></body>", -1},
    // What a change in place could run again, or could not make as a fresh load does.
    {"an event handler", "<body><div><p>a</p><img src=x onerror=f()></div></body>",
     "<body><div><p>ab</p><img src=x onerror=f()></div></body>", -1},
    {"an event handler in capitals", "<body><div><p>a</p><b OnClick=f()>b</b></div></body>",
     "<body><div><p>ab</p><b OnClick=f()>b</b></div></body>", -1},
    {"a javascript: address", "<body><p>a</p><a href=' JavaScript:f()'>l</a></body>",
     "<body><p>ab</p><a href=' JavaScript:f()'>l</a></body>", -1},
    {"a scripted address spelt with references",
     "<body><p>a</p><a href='java&#115;cript:f()'>l</a>",
     "<body><p>ab</p><a href='java&#115;cript:f()'>l</a>", -1},
    {"a scripted address spelt with named references",
     "<body><p>a</p><a href='javascript&colon;f()'>l</a>",
     "<body><p>ab</p><a href='javascript&colon;f()'>l</a>", -1},
    {"a scripted address split by a tab reference",
     "<body><p>a</p><a href='java&Tab;script:f()'>l</a>",
     "<body><p>ab</p><a href='java&Tab;script:f()'>l</a>", -1},
    {"a scripted address in hexadecimal references",
     "<body><p>a</p><a href='&#x6A;avascript&#x3a;f()'>l</a>",
     "<body><p>ab</p><a href='&#x6A;avascript&#x3a;f()'>l</a>", -1},
    {"an event handler in HTML inside an SVG title",
     "<body><p>a</p><svg><title><img src=x onerror=f()></title></svg></body>",
     "<body><p>ab</p><svg><title><img src=x onerror=f()></title></svg></body>", -1},
    {"an event handler after an SVG style",
     "<body><p>a</p><svg><style></style><g onclick=f()></g></svg></body>",
     "<body><p>ab</p><svg><style></style><g onclick=f()></g></svg></body>", -1},
    {"an event handler after a comment ended with \"--!>\"",
     "<body><p>a</p><!-- x --!><img src=x onerror=f()></body>",
     "<body><p>ab</p><!-- x --!><img src=x onerror=f()></body>", -1},
    {"references and \"script:\" in text attributes are patchable",
     "<body><p title='&#169; script: x'>a</p></body>",
     "<body><p title='&#169; script: x'>ab</p></body>", 6},
    {"a frame's own document", "<body><p>a</p><iframe srcdoc='<b>x</b>'></iframe></body>",
     "<body><p>ab</p><iframe srcdoc='<b>x</b>'></iframe></body>", -1},
    {"an embedded object", "<body><p>a</p><object data=x.svg></object></body>",
     "<body><p>ab</p><object data=x.svg></object></body>", -1},
    {"an embed", "<body><p>a</p><embed src=x.svg></body>",
     "<body><p>ab</p><embed src=x.svg></body>", -1},
    {"a template", "<body><p>a</p><template><p>t</p></template></body>",
     "<body><p>ab</p><template><p>t</p></template></body>", -1},
    {"a script in SVG", "<body><p>a</p><svg><script>f()</script></svg></body>",
     "<body><p>ab</p><svg><script>f()</script></svg></body>", -1},
    {"content for pages without scripting", "<body><p>a</p><noscript><p>n</p></noscript></body>",
     "<body><p>ab</p><noscript><p>n</p></noscript></body>", -1},
    // Where a browser places elements otherwise than one by one as they stand.
    {"bold left open across paragraphs", "<!DOCTYPE html><p><b>one</p><p>two</p>",
     "<!DOCTYPE html><p><b>one</p><p>twos</p>", -1},
    {"misnested formatting", "<!DOCTYPE html><div><b>a<i>b</b>c</i></div><p>d</p>",
     "<!DOCTYPE html><div><b>a<i>b</b>c</i></div><p>de</p>", -1},
    {"a formatting element deleted that a browser opened again after it",
     "<!DOCTYPE html><p>Alpha <i>italic</p><p>two</p><p>three</p>",
     "<!DOCTYPE html><p>Alpha italic</p><p>two</p><p>three</p>", -1},
    {"a paragraph holding a table without a doctype: the page is in quirks mode",
     "<p>ab<table><tr><td>t</table>c</p><p>x</p>", "<p>axb<table><tr><td>t</table>c</p><p>x</p>",
     0},
    {"a paragraph holding a table with a legacy doctype",
     "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><p>ab<table></table>",
     "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><p>axb<table></table>", 63},
    {"a table in a paragraph in standards mode", "<!DOCTYPE html><p>ab<table></table>c</p>",
     "<!DOCTYPE html><p>axb<table></table>c</p>", 15},
    {"text moved out of a table", "<table>x<tr><td>a</table><p>q</p>",
     "<table>x<tr><td>a</table><p>qr</p>", -1},
    {"a table row outside a table, which a browser ignores, is patchable",
     "<div><tr>a</div><p>q</p>", "<div><tr>a</div><p>qr</p>", 16},
    {"an element moved out of a table", "<table><p>x</p><tr><td>a</table><p>q</p>",
     "<table><p>x</p><tr><td>a</table><p>qr</p>", -1},
    {"a paragraph that a browser puts in an SVG title, where an end tag was ignored",
     "<!DOCTYPE html><svg><title>t<p></title><rect/></svg><p>q</p>",
     "<!DOCTYPE html><svg><title>t<p></title><rect/></svg><p>qr</p>", 52},
    {"a comment before the html element is patchable", "<!-- c --><html><body><p>a</p>",
     "<!-- c --><html><body><p>ab</p>", 22},
    {"bold left open at the end of the text is patchable", "<!DOCTYPE html><p>a</p><b>x",
     "<!DOCTYPE html><p>ab</p><b>x", 15},
    {"a link with a query is patchable", "<body><p>a</p><a href='/q?x=1&amp;y=2'>l</a></body>",
     "<body><p>ab</p><a href='/q?x=1&amp;y=2'>l</a></body>", 6},
};

// No name generator is given, so the tests are numbered by their place in the table and a new row
// in the middle renumbers those after it. The descriptions hold blanks and punctuation, which test
// names may not; PrintTo shows them instead.
INSTANTIATE_TEST_SUITE_P(Changes, CopyPatchTest, testing::ValuesIn(kPatchCases));

// A row for patchCheck, which is given a parsed page and the offset of an element, and answers
// with the element's markup and the mark of its next sibling.
struct CheckCase {
    const char* what;
    const char* text;
    // Looked up by its first occurrence, so it must be long enough to single out the element: in
    // "<p>a</p><p>b" the text "<p>" would find the paragraph at 0, while "<p>b" finds the one at
    // 8.
    const char* element; // the patched element's start tag begins here
    // Empty when no element begins at the offset. That differs from a check whose second value is
    // -1, where the element was found but has no marked sibling after it.
    std::optional<PatchCheck> check;
};

class PatchCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(PatchCheckTest, TellsWhatAFreshLoadHoldsAroundThePatchedElement) {
    const CheckCase& c = GetParam();
    const QByteArray text(c.text);
    // The offset is taken from the same bytes that were parsed. indexOf gives -1 for a text it
    // does not find, so a misspelt needle would ask about no place in the page at all.
    EXPECT_EQ(patchCheck(html::parse(text), text.indexOf(c.element)), c.check);
}

// In the first row the paragraph starts at 6 and is 16 characters long, and the line break at 22
// is passed over, so the sibling's mark is 23. The markup is that of the parsed tree and not a
// slice of the source: "<p>b" comes back with its end tag. In the table, the parser puts a tbody
// around the row, and that has no place in the source to be marked with. "a<" matches at 3, which
// is text and not a start tag.
const CheckCase kCheckCases[] = {
    {"an element and its next sibling's mark", "<body><p>a<b>b</b></p>\n<p>c</p>", "<p>a",
     PatchCheck{"<p>a<b>b</b></p>", 23}},
    {"the last element has no next sibling", "<p>a</p><p>b", "<p>b", PatchCheck{"<p>b</p>", -1}},
    {"a next sibling the parser made has no mark", "<table><caption>c</caption><tr><td>x</table>",
     "<caption", PatchCheck{"<caption>c</caption>", -1}},
    {"no element written there", "<p>a</p>", "a<", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Texts, PatchCheckTest, testing::ValuesIn(kCheckCases));

} // namespace
