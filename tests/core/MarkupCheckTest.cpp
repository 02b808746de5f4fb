// The markup check reports each kind of problem on the bytes it concerns, and a page without
// problems gets none; local links name files that are not there, resolved as a browser would.

#include "MarkupCheck.h"
#include "LocalLinks.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using Severity = MarkupProblem::Severity;

// A complete head with a title, so that the pages built on it don't also get the problem of a
// missing title. The body is left open for the text that each case adds.
const QByteArray kHead = "<!DOCTYPE html><html lang=en><head><title>T</title></head><body>";

// The check with only the files of `present` on "disk".
MarkupCheckResult check(const QByteArray& text, const QString& documentPath = {},
                        std::set<QString> present = {}) {
    // The null pointer means that no cancel flag is watched. The lambda holds its own copy of the
    // set. With an empty documentPath a relative address has no folder to resolve against, so
    // a.png is not reported as missing even though the set is empty.
    return checkMarkup(text, documentPath, nullptr,
                       [present](const QString& path) { return present.count(path) > 0; });
}

// Lists each problem as its bytes in brackets and its message, one to a line, for the output of a
// failed expectation.
std::string describe(const MarkupCheckResult& result, const QByteArray& text) {
    std::string found;
    for (const MarkupProblem& problem : result.problems)
        found += "[" + text.mid(problem.begin, problem.end - problem.begin).toStdString() + "] " +
                 problem.message.toStdString() + "\n";
    return found;
}

TEST(MarkupCheck, ReportsEachRuleOnTheBytesItConcerns) {
    // The text may have further problems; a case asks only that the one described is among them,
    // with exactly these bytes, this severity and this message.
    const struct {
        QByteArray text;
        // Looked up by its first occurrence in the text, so it must not occur earlier, for
        // instance in kHead.
        QByteArray marked;
        Severity severity;
        const char* message;
    } cases[] = {
        {kHead + "<img src=a.png>", "<img src=a.png>", Severity::Error,
         "Element “img” is missing required attribute “alt”."},
        {"<!DOCTYPE html><head></head><p>x</p>", "</head>", Severity::Error,
         "Element “head” is missing a required instance of child element “title”."},
        {"<!DOCTYPE html><p>x</p>", "<p>", Severity::Error,
         "Element “head” is missing a required instance of child element “title”."},
        {kHead + "<div id=a></div><p id=a>x</p>", "<p id=a>", Severity::Error, "Duplicate ID “a”."},
        {kHead + "<div id=\"\"></div>", "id=\"\"", Severity::Error,
         "Bad value “” for attribute “id” on element “div”: An ID must not be the empty string."},
        {kHead + "<blah>x</blah>", "<blah>", Severity::Error,
         "The “blah” element is a completely-unknown element that is not allowed anywhere in "
         "any HTML content."},
        {kHead + "<p colour=red>x</p>", "colour=red", Severity::Error,
         "Attribute “colour” not allowed on element “p” at this point."},
        {kHead + "<span><div>x</div></span>", "<div>", Severity::Error,
         "Element “div” not allowed as child of element “span” in this context. (Suppressing "
         "further errors from this subtree.)"},
        {kHead + "<div><li>x</li></div>", "<li>", Severity::Error,
         "Element “li” not allowed as child of element “div” in this context. (Suppressing "
         "further errors from this subtree.)"},
        {kHead + "<dd>x</dd>", "<dd>", Severity::Error,
         "Element “dd” not allowed as child of element “body” in this context. (Suppressing "
         "further errors from this subtree.)"},
        {kHead + "<style>p{}</style>", "<style>", Severity::Error,
         "Element “style” not allowed as child of element “body” in this context. (Suppressing "
         "further errors from this subtree.)"},
        {kHead + "<a href=x.htm><button>b</button></a>", "<button>", Severity::Error,
         "The element “button” must not appear as a descendant of the “a” element."},
        {kHead + "<center>x</center>", "<center>", Severity::Warning,
         "The “center” element is obsolete. Use CSS instead."},
        {kHead + "<font color=red>x</font>", "<font color=red>", Severity::Warning,
         "The “font” element is obsolete. Use CSS instead."},
        {"<!DOCTYPE html><title>T</title><body bgcolor=white>x", "bgcolor=white", Severity::Warning,
         "The “bgcolor” attribute on the “body” element is obsolete. Use CSS "
         "instead."},
        {kHead + "<div>x</span></div>", "</span>", Severity::Error, "Stray end tag “span”."},
        {kHead + "<p>a</em>b</p>", "</em>", Severity::Error, "Stray end tag “em”."},
        {kHead + "<ul><li>a</B >b</li></ul>", "</B >", Severity::Error, "Stray end tag “b”."},
        {kHead + "<table><tr><td>x</span>y</td></tr></table>", "</span>", Severity::Error,
         "Stray end tag “span”."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const MarkupCheckResult result = check(c.text);
        // For the page with a bare p and no head, the mark begins at 15, right after the doctype,
        // and must end at 18: end is the offset after the last byte.
        const qint64 begin = c.text.indexOf(c.marked);
        bool found = false;
        // All four parts must match in the same problem. The results are joined with |=, so a
        // match is not undone by the problems that come after it.
        for (const MarkupProblem& problem : result.problems)
            found |= problem.begin == begin && problem.end == begin + c.marked.size() &&
                     problem.severity == c.severity &&
                     problem.message == QString::fromUtf8(c.message);
        EXPECT_TRUE(found) << describe(result, c.text);
    }
}

TEST(MarkupCheck, FindsNothingInAValidPage) {
    // Pages that lean on what HTML allows: end tags left out of p, li, dt and dd, a custom element
    // with an attribute of its own, SVG, a block inside a link, and an empty alt. A rule that is
    // too strict shows up here.
    const QByteArray pages[] = {
        kHead + "<p>One<p>Two</p><ul><li>a<li>b</ul><dl><dt>t<dd>d</dl>"
                "<img src=a.png alt=\"\"><a href=\"#top\" id=top data-x=1 aria-label=l "
                "onclick=\"f()\">x</a><my-widget foo=1></my-widget>"
                "<table><tr><td>c</td></tr></table><svg viewBox=\"0 0 1 1\"><circle r=1 /></svg>"
                "<span><b>b</b></span><a href=\"b.htm\"><div>block link</div></a></body></html>",
        "<!DOCTYPE html><title>T</title><link rel=stylesheet href=s.css><p>x",
        // "</em>" and "</b>" that are no end tags, or end tags of open elements.
        kHead + "<script>var s = \"</em>\";</script><!-- </b> --><textarea></i></textarea>"
                "<p title=\"</em>\"><em>x</em> <b><i>y</i></b></p>",
    };
    for (const QByteArray& page : pages) {
        // The three files that the pages link to are declared present under /site, so the check of
        // local links runs on them and has nothing to report.
        const MarkupCheckResult result =
            check(page, "/site/page.htm", {"/site/a.png", "/site/s.css", "/site/b.htm"});
        EXPECT_TRUE(result.problems.empty()) << describe(result, page);
        // Without this, a page refused as too large would pass as well, since its list of problems
        // is empty too.
        EXPECT_FALSE(result.tooLarge);
    }
}

TEST(MarkupCheck, ProblemsAreInTextOrder) {
    const QByteArray text = "<p>x</span><img src=a.png><center>c</center>";
    const MarkupCheckResult result = check(text);
    // Guards the loop below, which would pass without comparing anything on a list of fewer than
    // two. Three are expected at least: the stray span at byte 4, the image without alt at 11 and
    // the obsolete center at 26.
    ASSERT_GE(result.problems.size(), 3u);
    // Equal offsets are allowed, because two rules may concern the same tag.
    for (size_t i = 1; i < result.problems.size(); ++i)
        EXPECT_LE(result.problems[i - 1].begin, result.problems[i].begin);
}

// Text no page should hold is checked without a crash, or refused as too large.
TEST(MarkupCheck, BoundsWhatItTakes) {
    QByteArray binary;
    // Gives the same 65536 scattered bytes on each run. The product is unsigned and wraps at 32
    // bits, and its top byte is kept: i = 0 gives 0x00, 1 gives 0x9E, 2 gives 0x3C.
    for (int i = 0; i < 1 << 16; ++i)
        binary += char((i * 2654435761u) >> 24);
    // The div and p rows differ in depth: each div stays open inside the one before it, so the
    // tree becomes 100,000 deep and is refused, while each p start tag closes the paragraph before
    // it and the tree stays flat. The last row is one byte over the size limit.
    const struct {
        const char* name;
        QByteArray text;
        bool tooLarge;
    } cases[] = {
        {"binary", binary, false},
        {"invalid UTF-8", kHead + "<p>\xc3\x28 \xa0\xa1 \xf0\x28\x8c\x28 \xed\xa0\x80</p>", false},
        {"100,000 nested elements", QByteArray("<div>").repeated(100000), true},
        {"deep but unclosed paragraphs", QByteArray("<p>x").repeated(100000), false},
        {"past the limit, on one line", QByteArray(kMarkupCheckLimit + 1, 'x'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MarkupCheckResult result = check(c.text);
        EXPECT_EQ(result.tooLarge, c.tooLarge);
        // A refused text must come back with no problems, not with those found before the refusal.
        if (c.tooLarge) {
            EXPECT_TRUE(result.problems.empty());
        }
        // Broken UTF-8 must not push a range past the text, or marking it in the editor's bytes
        // would read beyond the end. An end equal to the size is fine, since it lies after the
        // last byte.
        for (const MarkupProblem& problem : result.problems)
            EXPECT_LE(problem.end, c.text.size());
    }
}

TEST(MarkupCheck, StopsWhenCancelled) {
    // Set before the check starts, so the outcome doesn't depend on timing between threads.
    std::atomic_bool cancel{true};
    // The image has no alt, which the check would otherwise report, so the empty list below shows
    // that the work was really given up.
    const MarkupCheckResult result = checkMarkup(kHead + "<img src=a.png>", {}, &cancel);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.problems.empty());
    // Being cancelled and being too large are told apart, though both leave the list empty.
    EXPECT_FALSE(result.tooLarge);
}

TEST(LocalLinks, ResolveAgainstTheDocumentAndItsBase) {
    const struct {
        const char* name;
        QByteArray text;
        QString documentPath;
        // An empty list means that the text holds no address of a local file: other schemes, a
        // bare fragment, or a relative address under a remote base.
        std::vector<std::pair<QByteArray, QString>> links; // as written, and the path
    } cases[] = {
        {"relative",
         "<img src=pics/a.png>",
         "/site/page.htm",
         {{"pics/a.png", "/site/pics/a.png"}}},
        {"parent folder",
         "<a href=\"../up.htm\">",
         "/site/sub/page.htm",
         {{"../up.htm", "/site/up.htm"}}},
        {"query and fragment",
         "<a href='b.htm?x=1#part'>",
         "/site/page.htm",
         {{"b.htm?x=1#part", "/site/b.htm"}}},
        {"encoded name",
         "<img src=\"my%20pic.png\">",
         "/site/page.htm",
         {{"my%20pic.png", "/site/my pic.png"}}},
        {"base element",
         "<base href=\"assets/\"><img src=a.png>",
         "/site/page.htm",
         {{"a.png", "/site/assets/a.png"}}},
        {"file address",
         "<img src=\"file:///data/x.png\">",
         "/site/page.htm",
         {{"file:///data/x.png", "/data/x.png"}}},
        {"remote and other schemes",
         "<a href=\"https://x.org/a\"><a href=mailto:a@b><a href=#top>"
         "<img src=\"data:image/png;base64,AA\">",
         "/site/page.htm",
         {}},
        {"remote base", "<base href=\"https://x.org/\"><img src=a.png>", "/site/page.htm", {}},
        {"untitled: only file addresses",
         "<img src=a.png><img src=\"file:///b.png\">",
         "",
         {{"file:///b.png", "/b.png"}}},
        {"srcset",
         "<img srcset=\"a.png 1x, b.png 2x,c.png\">",
         "/s/p.htm",
         {{"a.png", "/s/a.png"}, {"b.png", "/s/b.png"}, {"c.png", "/s/c.png"}}},
        {"style attribute and sheet",
         "<style>body{background:url( 'bg.png' )} @font-face{src:URL(f.woff)}</style>"
         "<p style=\"background: url(&quot;x.png&quot;)\">",
         "/s/p.htm",
         {{"bg.png", "/s/bg.png"}, {"f.woff", "/s/f.woff"}, {"x.png", "/s/x.png"}}},
        {"a character reference",
         "<a href=\"a&amp;b.htm\">",
         "/s/p.htm",
         {{"a&amp;b.htm", "/s/a&b.htm"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const html::Tree tree = html::parse(c.text);
        std::vector<std::pair<QByteArray, QString>> found;
        for (const LocalLink& link : localLinks(tree, c.text, c.documentPath)) {
            // The range covers the address alone, without quotes, as the source spells it. In the
            // first case it runs from 9 to 19, the ten bytes of pics/a.png; a character reference
            // stays undecoded here and is decoded only in the path.
            EXPECT_EQ(c.text.mid(link.begin, link.end - link.begin), link.written);
            found.emplace_back(link.written, link.path);
        }
        // Compares number and order as well, so a link too many fails the case, and the three
        // addresses of the srcset have to come in the order they are written.
        EXPECT_EQ(found, c.links);
    }
}

TEST(LocalLinks, MissingFilesAreReportedByTheirAddress) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkdir("pics");
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement, leaving it empty. Its presence is what matters, not its content.
    QFile(folder.filePath("pics/here.png")).open(QIODevice::WriteOnly);
    const QByteArray text = kHead + "<img src=pics/here.png alt=\"\"><img src=\"pics/gone.png\" "
                                    "alt=\"\"><a href=\"https://example.org/\">r</a>";
    // No file lookup is passed, so this check looks at the real folder, unlike the cases that use
    // a set of names.
    const MarkupCheckResult result = checkMarkup(text, folder.filePath("page.htm"));
    // Exactly one: here.png exists, the https link is not a local file, and the empty alt texts
    // keep the rule about a missing alt from adding problems.
    ASSERT_EQ(result.problems.size(), 1u) << describe(result, text);
    // The message names the address as written in the page, not the full path inside the temporary
    // folder.
    EXPECT_EQ(result.problems[0].message, QString::fromUtf8("No file “pics/gone.png”."));
    EXPECT_EQ(text.mid(result.problems[0].begin, result.problems[0].end - result.problems[0].begin),
              "pics/gone.png");
}

} // namespace
