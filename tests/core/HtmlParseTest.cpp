// The HTML parser gives the tree a browser builds, where each part of it stands in the text, and
// the standard's parse errors with the bytes to mark; any text, however deep or broken, is parsed
// or refused without a crash.

#include "HtmlParse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

using html::ByteRange;
using html::Node;
using html::Tree;

// A range is a pair of byte offsets whose end lies one past the last byte, so an empty range gives
// an empty slice. That is how the tests see that a tag was not written.
QByteArray slice(const QByteArray& text, ByteRange range) {
    return text.mid(range.begin, range.end - range.begin);
}

// The elements of the tree by name, in tree order.
std::vector<const Node*> elementsNamed(const Tree& tree, const QByteArray& name) {
    // The pointers lead into tree.nodes, so they hold only while that tree exists unchanged.
    // Callers keep the tree in a variable and never pass a temporary one.
    std::vector<const Node*> found;
    for (const Node& node : tree.nodes)
        if (node.kind == Node::Kind::Element && node.name == name)
            found.push_back(&node);
    return found;
}

// The names of the element's children, texts as "#text" and comments as "#comment".
std::string childNames(const Tree& tree, const Node& element) {
    // Covers direct children only, in order and parted by one blank, as in "#text table #text".
    // The children are indices into tree.nodes, not nodes themselves.
    std::string names;
    for (int child : element.children) {
        const Node& node = tree.nodes[child];
        if (!names.empty())
            names += ' ';
        names += node.kind == Node::Kind::Element ? node.name.toStdString()
                 : node.kind == Node::Kind::Text  ? std::string("#text")
                                                  : std::string("#comment");
    }
    return names;
}

// The text writes no html, head or body tag, so these elements have to come from the parser. The
// first paragraph has no end tag and is closed by the second, which covers the case where an
// element's end is not the end of a tag.
TEST(HtmlParse, BuildsTheTreeWithTheImpliedElements) {
    const QByteArray text = "<!DOCTYPE html><title>T</title><p>one<p>two<b>bold</b></p>";
    const Tree tree = html::parse(text);
    ASSERT_TRUE(tree.parsed);
    EXPECT_TRUE(tree.hasDoctype);
    EXPECT_FALSE(tree.quirksMode);
    ASSERT_FALSE(tree.nodes.empty());
    // The root element comes first in nodes. Its parent is -1, since there is no index for the
    // document itself, and its start tag is empty because the text holds none.
    const Node& root = tree.nodes[0];
    EXPECT_EQ(root.name, "html");
    EXPECT_EQ(root.parent, -1);
    EXPECT_TRUE(root.startTag.empty());
    EXPECT_EQ(childNames(tree, root), "head body");
    // at() throws if the element is missing, which fails the test with a message instead of
    // reading past an empty vector.
    const Node& body = *elementsNamed(tree, "body").at(0);
    EXPECT_EQ(childNames(tree, body), "p p");
    const auto paragraphs = elementsNamed(tree, "p");
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(slice(text, paragraphs[0]->startTag), "<p>");
    EXPECT_TRUE(paragraphs[0]->endTag.empty());
    // The doctype takes 15 bytes, the title 16 and "<p>one" 6, so the first paragraph ends at
    // offset 37, where "<p>two" begins.
    EXPECT_EQ(paragraphs[0]->end, text.indexOf("<p>two")) << "closed where the next begins";
    EXPECT_EQ(slice(text, paragraphs[1]->endTag), "</p>");
    EXPECT_EQ(paragraphs[1]->end, text.size());
    const Node& bold = *elementsNamed(tree, "b").at(0);
    // An element's end lies after its end tag, so the 4 bytes of "</b>" count as part of it: the
    // tag begins at offset 50 and the element ends at 54.
    EXPECT_EQ(bold.end, text.indexOf("</b>") + 4);
    const Node& boldText = tree.nodes[bold.children.at(0)];
    EXPECT_EQ(boldText.text, "bold");
    EXPECT_EQ(slice(text, boldText.range), "bold");
    // Parent and child indices must agree: going from the element to its text and back has to
    // reach the same entry of nodes.
    EXPECT_EQ(&tree.nodes[boldText.parent], &bold);
}

// A formatting element that is still open when its parent closes is opened again by the parser for
// the text that follows. The tree then holds two elements for one written tag, and the flag tells
// them apart.
TEST(HtmlParse, TellsTheFormattingElementsOpenedAgainFromTheOnesWritten) {
    using Bolds = std::vector<std::pair<std::string, bool>>; // start tag as written, reopened
    // In the first text "</p>" closes the paragraph around the open b, so "two" gets a second b.
    // In the second "</i>" closes the b inside it, so "c" needs a new one. In the third b is
    // closed in time and nothing is made again.
    const std::pair<const char*, Bolds> cases[] = {
        {"<p><b>one</p><p>two</p>", {{"<b>", false}, {"", true}}}, // left open across paragraphs
        {"<i>a<b>b</i>c</b>", {{"<b>", false}, {"", true}}},       // crossed end tags
        {"<p><b>one</b></p><p>two</p>", {{"<b>", false}}},
    };
    for (const auto& [body, expected] : cases) {
        const QByteArray text = QByteArray("<!DOCTYPE html>") + body;
        const Tree tree = html::parse(text);
        Bolds bolds;
        for (const Node* bold : elementsNamed(tree, "b"))
            bolds.emplace_back(slice(text, bold->startTag).toStdString(), bold->reopened);
        EXPECT_EQ(bolds, expected) << body;
        // Both kinds of element have an empty start tag, so that alone cannot tell a reopened
        // element from an implied one such as body.
        EXPECT_FALSE(elementsNamed(tree, "body").at(0)->reopened) << "implied, not reopened";
    }
}

// The line break between the input and the end tag becomes a text node inside the form and must
// not shift the range of the tag. The 7 added below is the length of "</form>".
TEST(HtmlParse, FindsEveryEndTagAsWritten) {
    const QByteArray text = "<!DOCTYPE html><form action=a><input name=n>\n</form>\n<p>x";
    const Tree tree = html::parse(text);
    const Node& form = *elementsNamed(tree, "form").at(0);
    EXPECT_EQ(slice(text, form.endTag), "</form>");
    EXPECT_EQ(form.end, text.indexOf("</form>") + 7);
    // The text is meant to be free of parse errors, so each one reported fails the test and is
    // named.
    for (const html::ParseError& error : tree.errors)
        ADD_FAILURE() << error.kind.toStdString();
}

// One attribute in each way of writing it: double quotes, single quotes, no quotes and no value.
// The name comes out in lower case and the value decoded, while the two ranges point to the text
// as it was typed.
TEST(HtmlParse, GivesAttributesAsWrittenAndDecoded) {
    const QByteArray text = "<a HREF=\"a&amp;b.htm\" title='x' lang=en hidden>";
    const Tree tree = html::parse(text);
    const Node& link = *elementsNamed(tree, "a").at(0);
    // A fatal check, since the loop below indexes the attributes by the position of the expected
    // ones.
    ASSERT_EQ(link.attributes.size(), 4u);
    const struct {
        // The decoded value has 7 bytes and the written one 11, so a range cannot be worked out
        // from the value's length. The value range leaves the quotes out, whereas the attribute's
        // range takes them in.
        QByteArray name, value, written, writtenValue;
    } expected[] = {{"href", "a&b.htm", "HREF=\"a&amp;b.htm\"", "a&amp;b.htm"},
                    {"title", "x", "title='x'", "x"},
                    {"lang", "en", "lang=en", "en"},
                    {"hidden", "", "hidden", ""}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        const html::Attribute& attribute = link.attributes[i];
        EXPECT_EQ(attribute.name, expected[i].name);
        EXPECT_EQ(attribute.value, expected[i].value);
        EXPECT_EQ(slice(text, attribute.range), expected[i].written);
        EXPECT_EQ(slice(text, attribute.valueRange), expected[i].writtenValue);
    }
}

// Quirks mode follows from a missing doctype and from some old public identifiers. The system
// identifier matters too: HTML 4.01 Transitional without one gives quirks mode, with one only
// limited quirks. The doctype's case and a comment in front of it change nothing.
TEST(HtmlParse, TellsTheDocumentMode) {
    const struct {
        const char* text;
        bool quirks;
        bool limitedQuirks;
    } cases[] = {
        {"<p>x", true, false},
        {"<!DOCTYPE html><p>x", false, false},
        {"<!doctype HTML><p>x", false, false},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><p>x", true, false},
        {"<!-- a comment first -->\n<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">",
         true, false},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
         "\"http://www.w3.org/TR/html4/strict.dtd\"><p>x",
         false, false},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
         "\"http://www.w3.org/TR/html4/loose.dtd\"><p>x",
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Tree tree = html::parse(c.text);
        EXPECT_EQ(tree.quirksMode, c.quirks);
        EXPECT_EQ(tree.limitedQuirksMode, c.limitedQuirks);
    }
}

// In quirks mode a table may stand inside an open paragraph, so the first two texts keep
// everything in p. Without quirks the table closes the paragraph: "d" lands in body, and the late
// "</p>" makes an empty p of its own, hence "p table #text p". Text straight inside a table, the
// "y" below, is moved in front of it.
TEST(HtmlParse, BuildsWhatTheStandardBuildsWhereTagsAreMisplaced) {
    const struct {
        const char* text;
        const char* parentName;
        std::string children;
    } cases[] = {
        {"<p>ab<table><tr><td>c</table>d</p>", "p", "#text table #text"},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><p>ab<table></table>d",
         "p", "#text table #text"},
        {"<!DOCTYPE html><p>ab<table><tr><td>c</table>d</p>", "body", "p table #text p"},
        {"<!DOCTYPE html><ul><li>one<li>two</ul>", "ul", "li li"},
        {"<!DOCTYPE html><table><tr><td>x</td></tr>y</table>", "body", "#text table"},
        {"<!DOCTYPE html><select><option>a<option>b</select>", "select", "option option"},
        {"<!DOCTYPE html><template><p>x</p></template>", "template", "p"},
        {"<!DOCTYPE html><p><!-- note -->x</p>", "p", "#comment #text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Tree tree = html::parse(c.text);
        // Where several elements share the name, the first in tree order is the one compared.
        const auto parents = elementsNamed(tree, c.parentName);
        ASSERT_FALSE(parents.empty());
        EXPECT_EQ(childNames(tree, *parents[0]), c.children);
    }
}

// The b made for the second paragraph gets an empty range, not a copy of the first one's, so a
// written tag belongs to one element only.
TEST(HtmlParse, ElementsMadeAgainByTheParserHaveNoStartTagOfTheirOwn) {
    const QByteArray text = "<!DOCTYPE html><p><b>one</p><p>two</p>";
    const Tree tree = html::parse(text);
    const auto bolds = elementsNamed(tree, "b");
    ASSERT_EQ(bolds.size(), 2u);
    EXPECT_EQ(slice(text, bolds[0]->startTag), "<b>");
    EXPECT_TRUE(bolds[1]->startTag.empty());
}

// The custom element comes after both closing tags, so it also shows that the parser returns to
// the HTML namespace once the foreign part ends.
TEST(HtmlParse, NamesForeignElementsInTheirNamespace) {
    const Tree tree = html::parse("<!DOCTYPE html><svg><circle r=1 /></svg><math><mi>x</mi></math>"
                                  "<custom-tag>y</custom-tag>");
    EXPECT_EQ(elementsNamed(tree, "circle").at(0)->ns, html::Namespace::Svg);
    EXPECT_EQ(elementsNamed(tree, "mi").at(0)->ns, html::Namespace::MathMl);
    EXPECT_EQ(elementsNamed(tree, "custom-tag").at(0)->ns, html::Namespace::Html);
}

// Comments outside html have no parent element and carry -1 like the root. The root still stays at
// index 0, even though the first comment comes before it in the text, so code may rely on nodes[0]
// being html.
TEST(HtmlParse, PutsCommentsAroundTheRootAfterIt) {
    const QByteArray text = "<!-- before --><!DOCTYPE html><html><p>x</p></html><!-- after -->";
    const Tree tree = html::parse(text);
    ASSERT_FALSE(tree.nodes.empty());
    EXPECT_EQ(tree.nodes[0].name, "html");
    std::vector<QByteArray> comments;
    for (const Node& node : tree.nodes)
        if (node.kind == Node::Kind::Comment && node.parent == -1)
            comments.push_back(slice(text, node.range));
    EXPECT_EQ(comments, (std::vector<QByteArray>{"<!-- before -->", "<!-- after -->"}));
}

// Each text has an error of the kind, marking the bytes of `marked` (its first occurrence after
// `after`).
TEST(HtmlParse, ReportsTheStandardsParseErrorsWhereTheyAre) {
    const struct {
        const char* kind;
        QByteArray text;
        QByteArray marked;
        // Needed where the marked bytes occur earlier too: in "a < b" the first "<" of the text
        // belongs to the doctype. When left empty, the search starts at offset 0.
        QByteArray after = {}; // text before the marked bytes
    } cases[] = {
        {"missing-doctype", "<p>x</p>", "<p>"},
        {"missing-doctype", "hello", "h"},
        {"stray-end-tag", "<!DOCTYPE html><div>x</span></div>", "</span>"},
        {"stray-end-tag", "<!DOCTYPE html><div>x</div></div>", "</div>", "x</div>"},
        {"obsolete-doctype",
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\"><title>T</title>",
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"},
        {"misplaced-text-in-table", "<!DOCTYPE html><table><tr><td>x</td></tr>y</table>", "y"},
        {"stray-end-tag", "<!DOCTYPE html><body></p>", "</p>"},
        // The end tags of elements that a browser opens again, with none open.
        {"stray-end-tag", "<!DOCTYPE html><p>a</em>b</p>", "</em>"},
        {"stray-end-tag", "<!DOCTYPE html><div><span>a</span></a><span>b</span></div>", "</a>"},
        {"stray-end-tag", "<!DOCTYPE html><table><tr><td><em>a</td><td>b</em></td></table>",
         "</em>"},
        {"stray-end-tag", "<!DOCTYPE html><select><option>a</strong></select>", "</strong>"},
        {"end-tag-with-open-elements", "<!DOCTYPE html><div><span>x</div>", "</div>"},
        {"unclosed-element", "<!DOCTYPE html><div><span>x</div>", "<span>"},
        {"unclosed-element", "<!DOCTYPE html><section>x", "<section>"},
        {"eof-with-open-elements", "<!DOCTYPE html><section>x", "x"},
        {"misnested-end-tag", "<!DOCTYPE html><b><i>x</b></i>", "</b>"},
        {"duplicate-attribute", "<!DOCTYPE html><p class=a class=b>x", "class=b"},
        {"self-closing-non-void", "<!DOCTYPE html><div/>x</div>", "<div/>"},
        {"nested-element", "<!DOCTYPE html><a href=a>x<a href=b>y</a>", "<a href=b>"},
        {"nested-heading", "<!DOCTYPE html><h1>x<h2>y</h2></h1>", "<h2>"},
        {"start-tag-in-table", "<!DOCTYPE html><table><div>x</div></table>", "<div>"},
        {"character-reference", "<!DOCTYPE html><p>&copy x</p>", "&copy"},
        {"character-reference", "<!DOCTYPE html><p>&#xZZ;</p>", "&#xZZ;"},
        {"eof-in-comment", "<!DOCTYPE html><p>x<!-- never closed", "d"},
        {"bad-character-after-lt", "<!DOCTYPE html><p>a < b</p>", "<", "a "},
        {"malformed-byte-sequence",
         "<!DOCTYPE html><p>a\xff"
         "b</p>",
         "\xff"},
        {"obsolete-doctype",
         "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><p>x",
         "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const Tree tree = html::parse(c.text);
        // In "<!DOCTYPE html><div>x</div></div>" the text "x</div>" is found at 20 and is 7 bytes
        // long, so the search starts at 27 and finds the second end tag, not the first at 21.
        const qint64 begin = c.text.indexOf(c.marked, c.text.indexOf(c.after) + c.after.size());
        ASSERT_GE(begin, 0);
        std::string found;
        bool matched = false;
        for (const html::ParseError& error : tree.errors) {
            found += error.kind.toStdString() + "@" + std::to_string(error.offset) + "+" +
                     std::to_string(error.length) + " ";
            // Kind, offset and length must agree in one and the same error. Further errors are
            // allowed, since one mistake may be reported twice: "<div><span>x</div>" marks both
            // the end tag and the span left open.
            matched |=
                error.kind == c.kind && error.offset == begin && error.length == c.marked.size();
            // Holds for each error the parser gives, not just for the one looked for.
            EXPECT_FALSE(error.message.isEmpty());
        }
        EXPECT_TRUE(matched) << "expected " << c.kind << "@" << begin << "+" << c.marked.size()
                             << ", found " << found;
    }
}

// An end tag with nothing to close has several wordings, depending on the element: "span" and "em"
// are called stray, "p" and "li" are not in scope, and "br" has a message of its own. The last two
// texts cover end tags that the parser implies while other elements are still open.
TEST(HtmlParse, MessagesNameTheTag) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"<!DOCTYPE html><div>x</span></div>", "Stray end tag “span”."},
        {"<!DOCTYPE html><p>x</em></p>", "Stray end tag “em”."},
        {"<!DOCTYPE html><body></p>", "No “p” element in scope but a “p” end tag seen."},
        {"<!DOCTYPE html><p>x</li></p>", "No “li” element in scope but a “li” end tag seen."},
        {"<!DOCTYPE html><p>x</br></p>", "End tag “br”."},
        {"<!DOCTYPE html><p><span>x<div>y</div>",
         "End tag “p” implied, but there were open elements."},
        {"<!DOCTYPE html><ul><li><b>x<li>y</ul>",
         "End tag “li” implied, but there were open elements."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<QString> messages;
        // The loop binds to a data member of a temporary tree, which keeps the whole tree alive
        // until the loop ends. A function returning a reference to the errors would not do so
        // before C++23.
        for (const html::ParseError& error : html::parse(c.text).errors)
            messages.push_back(error.message);
        // The expected messages hold curly quotes, which take several bytes in UTF-8, so they must
        // be decoded before they are compared with a QString.
        EXPECT_NE(std::find(messages.begin(), messages.end(), QString::fromUtf8(c.message)),
                  messages.end())
            << messages.size() << " messages";
    }
}

// The pages use what is unusual but allowed: omitted end tags, character references, CRLF line
// ends, a self-closing tag inside svg and the legacy doctype. An error reported for one of them
// would be a false alarm to the user.
TEST(HtmlParse, FindsNoErrorInAValidPage) {
    const char* const pages[] = {
        "<!DOCTYPE html><html lang=en><head><meta charset=utf-8><title>T</title></head>"
        "<body><p>One<p>Two<ul><li>a<li>b</ul><table><tr><td>c</table></body></html>",
        "<!DOCTYPE html><title>T</title><p>a &amp; b &lt; c &copy; &#169;</p><br><img src=a "
        "alt=\"\">",
        "<!doctype html>\r\n<title>T</title>\r\n<svg><circle r=\"1\"/></svg>",
        "<!DOCTYPE html SYSTEM \"about:legacy-compat\"><title>T</title>",
    };
    for (const char* page : pages) {
        SCOPED_TRACE(page);
        const Tree tree = html::parse(page);
        EXPECT_TRUE(tree.parsed);
        for (const html::ParseError& error : tree.errors)
            ADD_FAILURE() << error.kind.toStdString() << " at " << error.offset << ": "
                          << error.message.toStdString();
    }
}

// The last letter takes two bytes, 20 and 21 of 22, and offsets count bytes. An error at the end
// of the text has no character of its own, so it marks the last one, from its first byte, and
// never half of it.
TEST(HtmlParse, ErrorsAtTheEndMarkTheLastCharacter) {
    const QByteArray text = "<!DOCTYPE html><div>\xc3\xa9";
    const Tree tree = html::parse(text);
    bool found = false;
    for (const html::ParseError& error : tree.errors) {
        EXPECT_GE(error.length, 1);
        EXPECT_LE(error.offset + error.length, text.size());
        if (error.kind == "eof-with-open-elements") {
            found = true;
            EXPECT_EQ(error.offset, text.size() - 2) << "the whole of the last character";
        }
    }
    EXPECT_TRUE(found);
}

TEST(HtmlParse, RefusesWhatIsTooLargeOrTooDeepAndStopsWhenCancelled) {
    // With html and body above them, the 1000 nested div elements make 1002 levels, which lies
    // between the two limits tried.
    const QByteArray deep = QByteArray("<!DOCTYPE html>") + QByteArray("<div>").repeated(1000);
    html::ParseLimits limits;
    limits.maxDepth = 999;
    EXPECT_FALSE(html::parse(deep, limits).parsed);
    limits.maxDepth = 1003; // <html> and <body> above them
    EXPECT_TRUE(html::parse(deep, limits).parsed);
    // Paragraphs close one another: as deep as one.
    const QByteArray flat = QByteArray("<!DOCTYPE html>") + QByteArray("<p>x").repeated(5000);
    // The limit counts nesting, not elements: 5000 paragraphs that close one another are siblings
    // and fit into a depth of 10.
    limits.maxDepth = 10;
    EXPECT_TRUE(html::parse(flat, limits).parsed);

    const QByteArray page = "<!DOCTYPE html><p>x</p>";
    // Back to the defaults, so that the depth of 10 does not decide the checks that follow.
    limits = {};
    // The page has 23 bytes. A limit of 22 refuses it and one of 23 accepts it, so the limit
    // itself is still allowed.
    limits.maxBytes = page.size() - 1;
    EXPECT_FALSE(html::parse(page, limits).parsed);
    limits.maxBytes = page.size();
    EXPECT_TRUE(html::parse(page, limits).parsed);

    // The flag is set before the parse begins. limits holds only its address, so the flag has to
    // outlive the call.
    std::atomic_bool cancel{true};
    limits.cancel = &cancel;
    const Tree cancelled = html::parse(page, limits);
    EXPECT_FALSE(cancelled.parsed);
    // A cancelled parse hands out no partial tree, so a caller cannot take half a page for the
    // whole one.
    EXPECT_TRUE(cancelled.nodes.empty());
}

TEST(HtmlParse, StopsWhileParsingWhenCancelled) {
    // 400,000 times 13 bytes make about 5.2 MB. The test needs a parse that lasts longer than the
    // other thread takes to start and set the flag.
    const QByteArray page =
        QByteArray("<!DOCTYPE html>") + QByteArray("<p>a <b>b</b>").repeated(400000);
    std::atomic_bool cancel{false};
    html::ParseLimits limits;
    limits.cancel = &cancel;
    std::thread canceller([&cancel] { cancel = true; });
    const Tree tree = html::parse(page, limits);
    // Joined before the checks, because the thread writes to a local variable, and destroying a
    // thread that was not joined ends the program.
    canceller.join();
    EXPECT_FALSE(tree.parsed);
    EXPECT_TRUE(tree.nodes.empty());
}

// Texts no page should hold: each is parsed or refused, and what is reported stays in the text.
TEST(HtmlParse, SurvivesHostileText) {
    // 7919 is odd, so its multiples modulo 256 run through all 256 byte values before they repeat.
    // The 4096 bytes hold each value 16 times, in a fixed order that makes a failure repeatable.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 7919) % 256);
    // The second text needs its length given, since the array would otherwise end at the first
    // zero byte. The others press on one thing each: deep nesting, many formatting elements to
    // reopen, nested tables, foreign elements, an unfinished tag, and four-byte characters cut off
    // after three bytes.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\0\0<p\0>\0", 7),
        binary,
        QByteArray("<div>").repeated(100000),
        QByteArray("<b>").repeated(20000) + QByteArray("<p>x</p>").repeated(100),
        QByteArray("<table>").repeated(20000),
        QByteArray("<svg>").repeated(20000),
        QByteArray("<a>").repeated(20000),
        QByteArray("<p a=").repeated(1000),
        QByteArray("\xf0\x9f\x98").repeated(1000),
    };
    for (const QByteArray& text : cases) {
        SCOPED_TRACE(text.left(20).toStdString());
        const Tree tree = html::parse(text);
        for (const html::ParseError& error : tree.errors) {
            // Code that marks an error in the text uses these offsets directly, so a range must
            // not reach outside it, however broken the input is.
            EXPECT_GE(error.offset, 0);
            EXPECT_LE(error.offset + error.length, text.size());
        }
        // The same bound for the nodes; it matters most for the elements still open when the text
        // ends.
        for (const Node& node : tree.nodes)
            EXPECT_LE(node.end, text.size());
    }
}

} // namespace
