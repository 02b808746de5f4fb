// An element of the parser's tree written out as the browser engine's outerHTML writes it.

#include "HtmlSerialize.h"

#include <gtest/gtest.h>

namespace {

// One row: the text is parsed as a whole page, then a single element of the resulting tree is
// written back. The expected form is the normalised one, so class=a&amp;b in the source has to
// come out with double quotes around the value.
struct SerializeCase {
    const char* what;
    const char* text;
    const char* element; // the element written out is the one whose start tag begins here
    const char* outerHtml;
};

class HtmlSerializeTest : public testing::TestWithParam<SerializeCase> {};

TEST_P(HtmlSerializeTest, WritesTheElementAsTheEngineDoes) {
    const SerializeCase& c = GetParam();
    const QByteArray text(c.text);
    const html::Tree tree = html::parse(text);
    ASSERT_TRUE(tree.parsed);
    // Byte offset of the first occurrence, so the start tag meant must not be preceded by the same
    // characters. It is 0 in each row of the table.
    const qint64 at = text.indexOf(c.element);
    int index = -1;
    // The first node that fits ends the loop, because index is then no longer negative. Elements
    // the parser adds itself, such as the html and body around these fragments, have no start tag
    // in the text and are passed over, so none of them is taken for the element at offset 0.
    for (std::size_t i = 0; i < tree.nodes.size() && index < 0; ++i)
        if (tree.nodes[i].kind == html::Node::Kind::Element && !tree.nodes[i].startTag.empty() &&
            tree.nodes[i].startTag.begin == at)
            index = int(i);
    // Ends the case when no element's start tag begins at that offset; otherwise -1 would go to
    // outerHtml as a node index.
    ASSERT_GE(index, 0) << c.element;
    EXPECT_EQ(html::outerHtml(tree, index).toStdString(), std::string(c.outerHtml));
}

// The rows with implied tags show that the output comes from the tree and is not copied from the
// text: the table gains a tbody that its source never names.
const SerializeCase kSerializeCases[] = {
    {"attributes quoted and escaped, text escaped",
     "<p class=a&amp;b title='x\"y'>a &amp; b &lt; c &gt; d</p>", "<p",
     "<p class=\"a&amp;b\" title=\"x&quot;y\">a &amp; b &lt; c &gt; d</p>"},
    {"an attribute without a value", "<div><input disabled></div>", "<div",
     "<div><input disabled=\"\"></div>"},
    {"void elements without end tags", "<p>a<br>b<img src=x></p>", "<p",
     "<p>a<br>b<img src=\"x\"></p>"},
    {"raw text left as it is", "<div><style>a>b{}</style><xmp>&<</xmp></div>", "<div",
     "<div><style>a>b{}</style><xmp>&<</xmp></div>"},
    {"no-break spaces by name", "<p title='\xC2\xA0'>a&nbsp;b</p>", "<p",
     "<p title=\"&nbsp;\">a&nbsp;b</p>"},
    {"comments", "<div><!-- c --></div>", "<div", "<div><!-- c --></div>"},
    {"implied end tags written out", "<ul><li>a<li>b</ul>", "<ul", "<ul><li>a</li><li>b</li></ul>"},
    {"a table's implied row group", "<table><tr><td>a</table>", "<table",
     "<table><tbody><tr><td>a</td></tr></tbody></table>"},
    {"template content", "<template><p>t</p></template>", "<template",
     "<template><p>t</p></template>"},
    {"SVG names in their own case",
     "<svg viewbox='0 0 1 1'><foreignobject><p>x</p></foreignobject><clippath/></svg>", "<svg",
     "<svg viewBox=\"0 0 1 1\"><foreignObject><p>x</p></foreignObject>"
     "<clipPath></clipPath></svg>"},
    {"line ends as the tree holds them", "<p>a\r\nb</p>", "<p", "<p>a\nb</p>"},
    {"a textarea's first line end dropped", "<textarea>\nx</textarea>", "<textarea",
     "<textarea>x</textarea>"},
};

INSTANTIATE_TEST_SUITE_P(Elements, HtmlSerializeTest, testing::ValuesIn(kSerializeCases));

} // namespace
