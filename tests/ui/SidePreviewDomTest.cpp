// After each edit typed into the editor, the side preview's page holds the same elements as a
// fresh load of the same text: whether it loaded the copy whole or changed the element in place,
// the engine's own tree of the page on screen is compared with the engine's tree of the text.

#include "MainWindowFixture.h"
#include "ShownPage.h"

#include <QSignalSpy>

#include <memory>
#include <vector>

namespace {

constexpr int kFirstLoadTimeout = 30000;
constexpr int kEditTimeout = 10000;

// The document's mode and its whole tree, with the side preview's marks taken out, also from
// the content of templates.
const QString kTreeScript =
    QStringLiteral("(function () {"
                   "  var root = document.documentElement.cloneNode(true);"
                   "  (function strip(node) {"
                   "    if (node.removeAttribute) node.removeAttribute('data-pagequill-source');"
                   "    if (node.content) strip(node.content);"
                   "    for (var c = node.firstChild; c; c = c.nextSibling) strip(c);"
                   "  })(root);"
                   "  return document.compatMode + ' ' + root.outerHTML;"
                   "})()");

// An edit: the caret goes right after the first `after` in the text, and `keys` are typed
// there; '\b' is Backspace.
struct Edit {
    const char* after;
    const char* keys;
};

struct DomCase {
    const char* what;
    const char* page;
    std::vector<Edit> edits;
};

void PrintTo(const DomCase& c, std::ostream* os) {
    *os << c.what;
}

class SidePreviewDomTest : public MainWindowFixture, public testing::WithParamInterface<DomCase> {
protected:
    // The tree that a fresh load of `text` gives, in a page of its own.
    QString freshTree(const QByteArray& text) {
        if (!m_fresh)
            m_fresh = std::make_unique<QWebEnginePage>();
        QSignalSpy loaded(m_fresh.get(), &QWebEnginePage::loadFinished);
        m_fresh->setHtml(QString::fromUtf8(text));
        EXPECT_TRUE(loaded.wait(kFirstLoadTimeout));
        return evaluate(*m_fresh, kTreeScript).toString();
    }

    // Waits until the side preview's page holds `tree`; the tree it holds last otherwise.
    QString waitForShownTree(const QString& tree, int ms) {
        QString shown;
        (void)QTest::qWaitFor(
            [&] {
                if (QWebEnginePage* page = shownPage())
                    shown = evaluate(*page, kTreeScript).toString();
                return shown == tree;
            },
            ms);
        return shown;
    }

    void type(const Edit& edit) {
        const QByteArray text = memo()->documentText().toByteArray();
        const qint64 at = text.indexOf(edit.after);
        ASSERT_GE(at, 0) << edit.after;
        memo()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                              static_cast<unsigned long>(at + qstrlen(edit.after)));
        for (const char* key = edit.keys; *key; ++key) {
            if (*key == '\b')
                QTest::keyClick(memo(), Qt::Key_Backspace);
            else
                QTest::keyClick(memo(), *key);
        }
    }

    std::unique_ptr<QWebEnginePage> m_fresh;
};

TEST_P(SidePreviewDomTest, PageOnScreenHoldsWhatAFreshLoadHoldsAfterEachEdit) {
    const DomCase& c = GetParam();
    item("New1")->trigger();
    memo()->replaceText(c.page);
    focusEditor();
    QTest::keyClick(memo(), Qt::Key_F9);
    QString fresh = freshTree(c.page);
    EXPECT_EQ(waitForShownTree(fresh, kFirstLoadTimeout).toStdString(), fresh.toStdString());
    for (const Edit& edit : c.edits) {
        type(edit);
        const QByteArray text = memo()->documentText().toByteArray();
        fresh = freshTree(text);
        EXPECT_EQ(waitForShownTree(fresh, kEditTimeout).toStdString(), fresh.toStdString())
            << "after typing \"" << edit.keys << "\" into:\n"
            << text.toStdString();
    }
}

const DomCase kDomCases[] = {
    {"a table in a paragraph, without a doctype",
     "<p>ab<table><tr><td>t</td></tr></table>cc</p>\n<p>end</p>",
     {{"<p>a", "xy"}, {"<td>t", "u"}, {"cc", "d"}}},
    {"a table in a paragraph, with a doctype",
     "<!DOCTYPE html><p>ab<table><tr><td>t</table>cc</p>\n<p>end</p>",
     {{"<p>a", "x"}, {"<td>t", "u"}}},
    {"bold left open across paragraphs",
     "<!DOCTYPE html><p><b>one</p>\n<p>two</p>\n<p>three</p>",
     {{"tw", "o"}, {"on", "e"}, {"<b>", "\b\b\b"}}},
    {"italic left open, then taken out and bold put in",
     "<!DOCTYPE html><p>Alpha <i>italic</p>\n<p>second</p>\n<p>third</p>",
     {{"Alpha <i>", "\b\b\b"}, {"Alpha ", "<b>"}, {"seco", "n"}}},
    {"misnested formatting",
     "<!DOCTYPE html><div><b>a<i>b</b>c</i></div><p>d</p>",
     {{"<p>d", "e"}, {"a<i>b", "x"}}},
    {"list items ended by the next",
     "<!DOCTYPE html><ul><li>one<li>two</ul><p>x</p>",
     {{"one", "<li>new"}, {"tw", "\b"}, {"<p>x", "y"}}},
    {"options ended by the next",
     "<!DOCTYPE html><select><option>a<option>b</select><p>x</p>",
     {{"<option>a", "<option>c"}, {"<p>x", "y"}}},
    {"a template",
     "<!DOCTYPE html><p>a</p><template><p>t</p></template><p>b</p>",
     {{"<p>a", "z"}, {"<p>t", "u"}}},
    {"SVG and MathML",
     "<!DOCTYPE html><svg><title>t</title><rect/><foreignObject><p>f</p></foreignObject>"
     "</svg><math><mi>x</mi></math><p>q</p>",
     {{"<p>f", "g"}, {"<mi>x", "y"}, {"<p>q", "r"}, {"<title>t", "<p>"}}},
    {"comments and CDATA",
     "<!DOCTYPE html><p>a<!-- c --></p><svg><![CDATA[<b>]]></svg><p>b</p>",
     {{"<p>a", "x"}, {"<!-- c", " --!>"}, {"<p>b", "y"}}},
    {"character references split by an edit",
     "<!DOCTYPE html><p>A &amp; B</p><p>C</p>",
     {{"&amp", "\b"}, {"&am", "p"}, {"&", " "}, {"<p>C", "&lt;"}}},
    {"text typed into a table",
     "<!DOCTYPE html><table><tr><td>a</td></tr></table><p>z</p>",
     {{"<td>a", "b"}, {"<tr>", "x"}}},
};

INSTANTIATE_TEST_SUITE_P(Pages, SidePreviewDomTest, testing::ValuesIn(kDomCases));

} // namespace
