#include "SourceMarks.h"

#include "HtmlVocabulary.h"
#include "ScriptAddress.h"

#include <QUrl>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>

namespace {

using Names = std::initializer_list<std::string_view>;

// Elements that have no content and no end tag.
constexpr std::string_view kVoidElements[] = {"area",  "base",   "br",    "col",  "embed",
                                              "hr",    "img",    "input", "link", "meta",
                                              "param", "source", "track", "wbr"};
constexpr std::string_view kWholePageElements[] = {"html", "head", "body"};
// Elements that a browser opens again after a paragraph or another element closes them
// implicitly.
constexpr std::string_view kFormattingElements[] = {"a",      "b",      "big",  "code", "em",
                                                    "font",   "i",      "nobr", "s",    "small",
                                                    "strike", "strong", "tt",   "u"};
// What a table, its row groups and rows hold directly: anything else a browser moves before
// the table.
constexpr std::string_view kTableContexts[] = {"table", "tbody", "thead", "tfoot", "tr"};
constexpr std::string_view kTableContent[] = {"caption", "colgroup", "col",   "tbody",
                                              "thead",   "tfoot",    "tr",    "td",
                                              "th",      "script",   "style", "template"};
constexpr std::string_view kTableParts[] = {"caption", "colgroup", "col", "tbody", "thead",
                                            "tfoot",   "tr",       "td",  "th"};
// SVG and MathML: inside them every tag is a tag, and "/>" ends an element.
constexpr std::string_view kForeignRoots[] = {"svg", "math"};
// Their elements whose content is HTML again.
constexpr std::string_view kHtmlInsideForeign[] = {
    "foreignobject", "desc", "title", "mi", "mo", "mn", "ms", "mtext", "annotation-xml"};
// HTML start tags that end the SVG or MathML they stand in.
constexpr std::string_view kForeignBreakouts[] = {
    "b",      "big",  "blockquote", "body",  "br",   "center", "code",    "dd",   "div",
    "dl",     "dt",   "em",         "embed", "h1",   "h2",     "h3",      "h4",   "h5",
    "h6",     "head", "hr",         "i",     "img",  "li",     "listing", "menu", "meta",
    "nobr",   "ol",   "p",          "pre",   "ruby", "s",      "small",   "span", "strong",
    "strike", "sub",  "sup",        "table", "tt",   "u",      "ul",      "var"};

// A start tag that closes an open element implicitly, with the elements open inside it: the start
// tags it applies to, the open elements it closes, and the open elements that stop the search.
struct ImpliedEnd {
    Names startTags;
    Names closes;
    Names stops;
};

const ImpliedEnd kImpliedEnds[] = {
    {{"address", "article", "aside",    "blockquote", "center", "details", "dialog",  "dir",
      "div",     "dl",      "fieldset", "figcaption", "figure", "footer",  "form",    "h1",
      "h2",      "h3",      "h4",       "h5",         "h6",     "header",  "hgroup",  "hr",
      "main",    "menu",    "nav",      "ol",         "p",      "pre",     "section", "summary",
      "table",   "ul",      "li",       "dd",         "dt"},
     {"p"},
     {"button", "table", "td", "th", "caption", "html", "object", "template", "marquee", "applet"}},
    {{"li"}, {"li"}, {"ul", "ol"}},
    {{"dd", "dt"}, {"dd", "dt"}, {"dl"}},
    {{"td", "th"}, {"td", "th"}, {"tr", "table"}},
    {{"tr"}, {"tr"}, {"table", "tbody", "thead", "tfoot"}},
    {{"tbody", "thead", "tfoot"}, {"tbody", "thead", "tfoot"}, {"table"}},
    {{"option"}, {"option"}, {"select"}},
    {{"optgroup"}, {"option", "optgroup"}, {"select"}},
};

std::string_view view(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

template <typename Names> bool contains(const Names& names, std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool startsWithNoCase(QByteArrayView text, qint64 at, QByteArrayView word) {
    return at + word.size() <= text.size() &&
           text.sliced(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// The end of the tag name that starts at `from`.
qint64 nameEnd(QByteArrayView text, qint64 from) {
    qint64 i = from;
    while (i < text.size() && !isSpace(text[i]) && text[i] != '/' && text[i] != '>')
        ++i;
    return i;
}

// The position just after the '>' that ends the tag whose attributes start at `from`, read as
// a browser reads them (a '>' inside a quoted value does not end the tag), or -1 when the text
// ends first.
qint64 tagEnd(QByteArrayView text, qint64 from) {
    qint64 i = from;
    const qint64 n = text.size();
    while (true) {
        while (i < n && (isSpace(text[i]) || text[i] == '/'))
            ++i;
        if (i >= n)
            return -1;
        if (text[i] == '>')
            return i + 1;
        ++i; // an attribute's name, whose first character may be '='
        while (i < n && !isSpace(text[i]) && text[i] != '/' && text[i] != '>' && text[i] != '=')
            ++i;
        while (i < n && isSpace(text[i]))
            ++i;
        if (i >= n || text[i] != '=')
            continue;
        ++i;
        while (i < n && isSpace(text[i]))
            ++i;
        if (i < n && (text[i] == '"' || text[i] == '\'')) {
            i = text.indexOf(text[i], i + 1);
            if (i < 0)
                return -1;
            ++i;
        } else {
            while (i < n && !isSpace(text[i]) && text[i] != '>')
                ++i;
        }
    }
}

// Calls `attribute(name, value)` for each attribute of the tag whose attributes run from `from`
// to `end`, in order, until it answers true; an attribute without a value has an empty one.
// Character references are left as written.
template <typename Attribute>
void forEachAttribute(QByteArrayView text, qint64 from, qint64 end, Attribute attribute) {
    qint64 i = from;
    while (i < end) {
        while (i < end && (isSpace(text[i]) || text[i] == '/'))
            ++i;
        if (i >= end || text[i] == '>')
            return;
        const qint64 nameStart = i;
        ++i; // an attribute's name, whose first character may be '='
        while (i < end && !isSpace(text[i]) && text[i] != '/' && text[i] != '>' && text[i] != '=')
            ++i;
        const QByteArrayView name = text.sliced(nameStart, i - nameStart);
        while (i < end && isSpace(text[i]))
            ++i;
        if (i >= end || text[i] != '=') {
            if (attribute(name, QByteArrayView()))
                return;
            continue;
        }
        ++i;
        while (i < end && isSpace(text[i]))
            ++i;
        qint64 valueStart = i;
        if (i < end && (text[i] == '"' || text[i] == '\'')) {
            valueStart = i + 1;
            i = text.indexOf(text[i], valueStart);
            if (i < 0)
                i = end;
        } else {
            while (i < end && !isSpace(text[i]) && text[i] != '>')
                ++i;
        }
        if (attribute(name, text.sliced(valueStart, i - valueStart)))
            return;
        ++i;
    }
}

// The value of the attribute `name` in the tag whose attributes run from `from` to `end`, or
// nothing when the tag has no such attribute.
std::optional<QByteArrayView> attributeValue(QByteArrayView text, qint64 from, qint64 end,
                                             QByteArrayView name) {
    std::optional<QByteArrayView> found;
    forEachAttribute(text, from, end, [&](QByteArrayView attribute, QByteArrayView value) {
        if (attribute.compare(name, Qt::CaseInsensitive) == 0)
            found = value;
        return found.has_value();
    });
    return found;
}

// Elements that a change made in place could run again, or could not make as a fresh load
// makes them: scripts, frames and embedded objects, which load and run their own documents,
// templates, whose content a contextual parse puts elsewhere, and content shown or not
// according to scripting.
constexpr std::string_view kUnpatchableElements[] = {
    "script", "iframe", "frame", "frameset", "object", "embed", "applet", "template", "noscript"};

// Attributes whose value is an address, which a "javascript:" address runs from; the last ones
// set another attribute of an SVG element to an address.
constexpr std::string_view kAddressAttributes[] = {
    "href",     "src",      "action", "formaction", "xlink:href", "data",
    "poster",   "codebase", "cite",   "longdesc",   "background", "usemap",
    "manifest", "to",       "values", "from",       "by"};

// Whether the tag's attributes make its element unpatchable: an event handler, a document of
// its own (srcdoc), or a script address.
bool unpatchableAttributes(QByteArrayView text, qint64 from, qint64 end) {
    bool found = false;
    forEachAttribute(text, from, end, [&](QByteArrayView name, QByteArrayView value) {
        const QByteArray lower = name.toByteArray().toLower();
        found = lower.startsWith("on") || lower == "srcdoc" ||
                (contains(kAddressAttributes, view(lower)) && isScriptAddress(value));
        return found;
    });
    return found;
}

// Where the text of an element whose content is text ends: at its end tag, or the text's end.
qint64 textContentEnd(QByteArrayView text, qint64 from, QByteArrayView name) {
    if (elementContent(name, Scripting::On) == ElementContent::PlainText)
        return text.size();
    for (qint64 i = text.indexOf("</", from); i >= 0; i = text.indexOf("</", i + 2)) {
        const qint64 after = i + 2 + name.size();
        if (startsWithNoCase(text, i + 2, name) && (after >= text.size() || isSpace(text[after]) ||
                                                    text[after] == '/' || text[after] == '>'))
            return i;
    }
    return text.size();
}

// The end of a comment, a doctype or another markup declaration that starts at `from`; in SVG
// and MathML, of a CDATA section too.
qint64 declarationEnd(QByteArrayView text, qint64 from, bool inForeignContent) {
    if (text.sliced(from).startsWith("<!--")) {
        for (QByteArrayView abrupt : {QByteArrayView("<!-->"), QByteArrayView("<!--->")})
            if (text.sliced(from).startsWith(abrupt))
                return from + abrupt.size();
        // A comment ends at "-->", or at "--!>" as a browser reads it too.
        for (qint64 i = text.indexOf("--", from + 4); i >= 0; i = text.indexOf("--", i + 1)) {
            if (text.sliced(i).startsWith("-->"))
                return i + 3;
            if (text.sliced(i).startsWith("--!>"))
                return i + 4;
        }
        return text.size();
    }
    if (inForeignContent && text.sliced(from).startsWith("<![CDATA[")) {
        const qint64 close = text.indexOf("]]>", from + 9);
        return close < 0 ? text.size() : close + 3;
    }
    const qint64 close = text.indexOf('>', from);
    return close < 0 ? text.size() : close + 1;
}

// An SVG or MathML element, or one of theirs whose content is HTML.
bool isForeignBoundary(std::string_view name) {
    return contains(kForeignRoots, name) || contains(kHtmlInsideForeign, name);
}

// The elements open at a point of the text, innermost last.
class OpenElements {
public:
    explicit OpenElements(std::vector<SourceElement>& elements) : m_elements(elements) {}

    void open(const QByteArray& name, std::size_t element) { m_open.push_back({name, element}); }

    // Where the copy's text stands ahead of the source's at the places closed next: the marks
    // put in before them.
    void setCopyShift(qint64 shift) { m_copyShift = shift; }

    // Closes the elements that the start tag `name`, at `at`, closes implicitly; answers
    // whether a paragraph was among them.
    bool closeImplied(std::string_view name, qint64 at) {
        bool paragraph = false;
        for (const ImpliedEnd& rule : kImpliedEnds) {
            if (!contains(rule.startTags, name))
                continue;
            for (std::size_t i = m_open.size(); i-- > 0;) {
                const std::string_view open = view(m_open[i].name);
                if (contains(rule.closes, open)) {
                    paragraph = paragraph || open == "p";
                    closeFrom(i, at, at, Closing::Implied);
                    break;
                }
                if (contains(rule.stops, open))
                    break;
            }
        }
        return paragraph;
    }

    // Closes the innermost open element named `name` at its end tag, from `tagStart` to
    // `tagEnd`, and the elements open inside it at the tag's start; an end tag that closes
    // nothing is ignored, as a browser ignores it.
    void closeByEndTag(const QByteArray& name, qint64 tagStart, qint64 tagEnd) {
        for (std::size_t i = m_open.size(); i-- > 0;) {
            if (m_open[i].name == name) {
                closeFrom(i, tagStart, tagEnd, Closing::ByEndTag);
                return;
            }
        }
    }

    // Whether the innermost open element is SVG or MathML whose content is not HTML.
    bool inForeignContent() const {
        for (std::size_t i = m_open.size(); i-- > 0;) {
            const std::string_view name = view(m_open[i].name);
            if (contains(kHtmlInsideForeign, name))
                return false;
            if (contains(kForeignRoots, name))
                return true;
        }
        return false;
    }

    // Closes the SVG and MathML elements that the HTML start tag `name`, at `at`, ends.
    void closeForeign(std::string_view name, qint64 at) {
        if (!contains(kForeignBreakouts, name))
            return;
        std::optional<std::size_t> root;
        for (std::size_t i = m_open.size(); i-- > 0;) {
            const std::string_view open = view(m_open[i].name);
            if (contains(kHtmlInsideForeign, open))
                break;
            if (contains(kForeignRoots, open))
                root = i;
        }
        if (root)
            closeFrom(*root, at, at, Closing::Implied);
    }

    // Ends `element` at `at`.
    void end(SourceElement& element, qint64 at) const {
        element.end = at;
        element.copyEnd = at + m_copyShift;
    }

    // Ends every element still open at `at`, the end of the text.
    void closeAll(qint64 at) {
        if (!m_open.empty())
            closeFrom(0, at, at, Closing::AtTextEnd);
    }

    bool isOpen(std::string_view name) const {
        return std::any_of(m_open.begin(), m_open.end(),
                           [name](const Open& open) { return view(open.name) == name; });
    }

    // The innermost open element's name, or nothing when none is open.
    std::string_view innermost() const { return m_open.empty() ? "" : view(m_open.back().name); }

    // Whether the elements were closed where a browser's tree may differ from the one made
    // here: see closeFrom().
    bool unsure() const { return m_unsure; }

private:
    struct Open {
        QByteArray name;
        std::size_t element;
    };

    enum class Closing { ByEndTag, Implied, AtTextEnd };

    // A browser opens again, in what follows, a formatting element closed by anything else
    // than its own end tag, and rearranges the elements around an end tag that closes
    // formatting or SVG and MathML elements open inside it: the tree made here is unsure then.
    void closeFrom(std::size_t index, qint64 innerEnd, qint64 ownEnd, Closing closing) {
        const std::string_view name = view(m_open[index].name);
        if (closing == Closing::Implied && contains(kFormattingElements, name))
            m_unsure = true;
        for (std::size_t i = index + 1; i < m_open.size(); ++i) {
            const std::string_view inner = view(m_open[i].name);
            if (closing != Closing::AtTextEnd &&
                (contains(kFormattingElements, inner) || contains(kFormattingElements, name) ||
                 isForeignBoundary(inner) || isForeignBoundary(name)))
                m_unsure = true;
            end(m_elements[m_open[i].element], innerEnd);
        }
        end(m_elements[m_open[index].element], ownEnd);
        m_open.resize(index);
    }

    std::vector<SourceElement>& m_elements;
    std::vector<Open> m_open;
    qint64 m_copyShift = 0;
    bool m_unsure = false;
};

// Whether the text starts with the doctype that puts a browser in standards mode for sure.
bool hasHtmlDoctype(QByteArrayView text) {
    qint64 i = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    if (!startsWithNoCase(text, i, "<!doctype"))
        return false;
    i += 9;
    const qint64 nameStart = i;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    if (i == nameStart || !startsWithNoCase(text, i, "html"))
        return false;
    i += 4;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i < text.size() && text[i] == '>';
}

// Where the base element goes: after a doctype at the start of the text, else at its start.
qint64 basePlace(QByteArrayView text) {
    qint64 i = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    if (!startsWithNoCase(text, i, "<!doctype"))
        return 0;
    const qint64 close = text.indexOf('>', i);
    return close < 0 ? 0 : close + 1;
}

QByteArray baseElement(QByteArrayView href) {
    QByteArray escaped = href.toByteArray();
    escaped.replace('&', "&amp;").replace('"', "&quot;");
    return "<base href=\"" + escaped + "\">";
}

} // namespace

namespace {

// The marked copy, with the base `baseHref` put in; `pageBase` is set to the address of the
// page's own first base element that has one.
MarkedCopy markedCopy(QByteArrayView text, QByteArrayView baseHref,
                      std::optional<QByteArrayView>& pageBase) {
    MarkedCopy copy;
    copy.html.reserve(text.size() + text.size() / 4 + 64);
    OpenElements open(copy.elements);
    const qint64 base = baseHref.isEmpty() ? -1 : basePlace(text);
    qint64 copied = 0; // the text before this position is in the copy
    auto copyUpTo = [&](qint64 position) {
        copy.html.append(text.sliced(copied, position - copied));
        copied = position;
    };
    if (base >= 0) {
        copy.base = baseHref.toByteArray();
        copyUpTo(base);
        copy.html.append(baseElement(baseHref));
    }

    const bool standardsMode = hasHtmlDoctype(text);
    // Text that a browser would move out of a table before it: the tree made here is unsure.
    qint64 textFrom = 0;
    bool fostered = false;
    auto checkText = [&](qint64 upTo) {
        if (contains(kTableContexts, open.innermost()) &&
            std::any_of(text.begin() + textFrom, text.begin() + upTo,
                        [](char c) { return !isSpace(c); }))
            fostered = true;
    };
    qint64 i = text.indexOf('<', std::max<qint64>(base, 0));
    while (i >= 0 && i + 1 < text.size()) {
        const char next = text[i + 1];
        qint64 resume = i + 1;
        const bool markup = isAsciiLetter(next) || next == '!' || next == '?' || next == '/';
        if (markup)
            checkText(i);
        if (isAsciiLetter(next)) {
            const qint64 afterName = nameEnd(text, i + 1);
            const qint64 end = tagEnd(text, afterName);
            if (end < 0)
                break; // an unfinished tag at the end of the text is dropped
            const QByteArray name = text.sliced(i + 1, afterName - i - 1).toByteArray().toLower();
            const qint64 copyShift = copy.html.size() - copied;
            open.setCopyShift(copyShift);
            if (open.inForeignContent())
                open.closeForeign(view(name), i);
            const bool foreign = open.inForeignContent() || contains(kForeignRoots, view(name));
            // A table's parts outside a table are dropped by a browser, content inside a table
            // moved before it.
            fostered = fostered ||
                       (contains(kTableContexts, open.innermost()) &&
                        !contains(kTableContent, view(name))) ||
                       (!foreign && contains(kTableParts, view(name)) && !open.isOpen("table"));
            // Without a plain doctype a table may be a quirks-mode page's, held by the
            // paragraph that the standard's table closes.
            if (!foreign && open.closeImplied(view(name), i) && name == "table" && !standardsMode)
                fostered = true;
            // In SVG and MathML no element's content is text, and a "/>" ends an element of its
            // own; in HTML only a void element has no content. The engine runs scripts.
            const bool isText = !foreign && holdsText(name, Scripting::On);
            const bool isVoid =
                foreign ? text.sliced(0, end).endsWith("/>") : contains(kVoidElements, view(name));
            copy.elements.push_back({i, text.size(), i + copyShift, 0,
                                     contains(kWholePageElements, view(name)), name == "head"});
            copy.unpatchable = copy.unpatchable || contains(kUnpatchableElements, view(name)) ||
                               unpatchableAttributes(text, afterName, end);
            if (name == "base" && !pageBase)
                pageBase = attributeValue(text, afterName, end, "href");
            copyUpTo(afterName);
            copy.html.append(' ').append(kSourceMarkAttribute).append("=\"");
            copy.html.append(QByteArray::number(i)).append('"');
            open.setCopyShift(copy.html.size() - copied);
            if (isVoid)
                open.end(copy.elements.back(), end);
            else
                open.open(name, copy.elements.size() - 1);
            resume = isText ? textContentEnd(text, end, name) : end;
        } else if (next == '/' && i + 2 < text.size() && isAsciiLetter(text[i + 2])) {
            const qint64 afterName = nameEnd(text, i + 2);
            const qint64 end = tagEnd(text, afterName);
            if (end < 0)
                break;
            open.closeByEndTag(text.sliced(i + 2, afterName - i - 2).toByteArray().toLower(), i,
                               end);
            resume = end;
        } else if (next == '!' || next == '?' || next == '/') {
            resume = declarationEnd(text, i, open.inForeignContent());
        }
        if (markup)
            textFrom = resume;
        i = text.indexOf('<', resume);
    }
    checkText(text.size());
    copy.unpatchable = copy.unpatchable || fostered || open.unsure();
    copyUpTo(text.size());
    open.setCopyShift(copy.html.size() - copied);
    open.closeAll(text.size());
    return copy;
}

} // namespace

MarkedCopy markSourcePositions(QByteArrayView text, QByteArrayView baseHref) {
    std::optional<QByteArrayView> pageBase;
    MarkedCopy copy = markedCopy(text, baseHref, pageBase);
    if (baseHref.isEmpty() || !pageBase)
        return copy;
    // The first base wins, and the copy's comes first: it becomes the page's own, resolved
    // against the document's folder as the browser resolves it against the document's address.
    const QByteArray resolved = QUrl::fromEncoded(baseHref.toByteArray())
                                    .resolved(QUrl::fromEncoded(pageBase->trimmed().toByteArray()))
                                    .toEncoded();
    return resolved == baseHref ? copy : markedCopy(text, resolved, pageBase);
}

RevealPlace placeToReveal(const std::vector<SourceElement>& elements, qint64 caret,
                          qint64 lineStart, qint64 lineEnd) {
    auto startsAfter = [](qint64 position, const SourceElement& element) {
        return position < element.start;
    };
    // Of the elements that start at or before the caret, those that hold it run from the
    // innermost outwards: any element starting later that held it would lie inside it.
    const auto before = std::upper_bound(elements.begin(), elements.end(), caret, startsAfter);
    const SourceElement* innermost = nullptr;
    for (auto it = before; it != elements.begin();) {
        --it;
        if (caret >= it->end)
            continue;
        if (it->head)
            return {};
        if (!innermost && !it->wholePage)
            innermost = &*it;
    }
    if (innermost)
        return {innermost->start, innermost->start < lineStart && innermost->end - 1 <= lineEnd};
    auto onLine = std::lower_bound(
        elements.begin(), elements.end(), lineStart,
        [](const SourceElement& element, qint64 position) { return element.start < position; });
    for (auto it = onLine; it != elements.end() && it->start <= lineEnd; ++it)
        if (!it->wholePage)
            return {it->start, false};
    // The head's elements are not drawn: a caret after them and before any other is at the top.
    const auto head = std::find_if(elements.begin(), onLine,
                                   [](const SourceElement& element) { return element.head; });
    for (auto it = onLine; it != elements.begin();) {
        --it;
        if (head != onLine && it->start > head->start && it->start < head->end)
            return {};
        if (!it->wholePage)
            return {it->start, true};
    }
    return {};
}
