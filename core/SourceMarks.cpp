#include "SourceMarks.h"

#include "HtmlParse.h"
#include "ScriptAddress.h"

#include <QUrl>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kWholePageElements[] = {"html", "head", "body"};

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

QByteArrayView slice(QByteArrayView text, html::ByteRange range) {
    return text.sliced(range.begin, range.end - range.begin);
}

// Whether the element's attributes make it unpatchable: an event handler, a document of its own
// (srcdoc), or a script address.
bool unpatchableAttributes(const html::Node& element, QByteArrayView text) {
    return std::any_of(element.attributes.begin(), element.attributes.end(),
                       [text](const html::Attribute& a) {
                           return a.name.startsWith("on") || a.name == "srcdoc" ||
                                  (contains(kAddressAttributes, view(a.name)) &&
                                   isScriptAddress(slice(text, a.valueRange)));
                       });
}

// Whether the tree has what a change made in place could run again or could not make as a fresh
// load makes it (see kUnpatchableElements), or nodes that a browser places otherwise than one
// after another as they stand in the text: a formatting element opened again, where a change
// before it decides what it holds; content moved before a table.
bool unpatchable(const html::Tree& tree, QByteArrayView text) {
    qint64 lastWritten = -1;
    for (const html::Node& node : tree.nodes) {
        const bool element = node.kind == html::Node::Kind::Element;
        if (element && (node.reopened || contains(kUnpatchableElements, view(node.name)) ||
                        unpatchableAttributes(node, text)))
            return true;
        // The comments before <html> follow its elements in the tree.
        if (node.parent < 0 && !element)
            continue;
        const html::ByteRange written = element ? node.startTag : node.range;
        if (written.empty())
            continue;
        if (written.begin < lastWritten)
            return true;
        lastWritten = written.begin;
    }
    return false;
}

// The elements written in the text, in the order of their start tags. An end tag the parser
// takes for a start tag (`</br>`, `</p>`) gets no mark: a browser reads no attributes there.
std::vector<SourceElement> writtenElements(const html::Tree& tree, QByteArrayView text) {
    std::vector<SourceElement> elements;
    for (const html::Node& node : tree.nodes) {
        if (node.kind != html::Node::Kind::Element || node.startTag.empty() ||
            !isAsciiLetter(text[node.startTag.begin + 1]))
            continue;
        const bool wholePage =
            node.ns == html::Namespace::Html && contains(kWholePageElements, view(node.name));
        elements.push_back(
            {node.startTag.begin, node.end, 0, 0, wholePage, wholePage && node.name == "head"});
    }
    std::sort(elements.begin(), elements.end(),
              [](const SourceElement& a, const SourceElement& b) { return a.start < b.start; });
    return elements;
}

// The address of the page's first base element that has one.
std::optional<QByteArray> pageBaseAddress(const html::Tree& tree) {
    for (const html::Node& node : tree.nodes) {
        if (node.kind != html::Node::Kind::Element || node.ns != html::Namespace::Html ||
            node.name != "base")
            continue;
        for (const html::Attribute& attribute : node.attributes)
            if (attribute.name == "href")
                return attribute.value;
    }
    return std::nullopt;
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

QByteArray sourceMark(qint64 start) {
    return QByteArray(" ") + kSourceMarkAttribute + "=\"" + QByteArray::number(start) + '"';
}

// The copy of the text with a mark after the name of each element's start tag and the base
// element `base` put in unless it is empty; each element learns its places in the copy.
QByteArray markedText(QByteArrayView text, std::vector<SourceElement>& elements,
                      QByteArrayView base) {
    QByteArray copy;
    copy.reserve(text.size() + text.size() / 4 + 64);
    qint64 copied = 0; // the text before this position is in the copy
    if (!base.isEmpty()) {
        const qint64 place =
            elements.empty() ? basePlace(text) : std::min(basePlace(text), elements.front().start);
        copy.append(text.first(place)).append(baseElement(base));
        copied = place;
    }
    // What the copy holds before each element's mark, beyond the text: the marks before it, and
    // the base. A mark stands inside a start tag, so an element holds the marks of the
    // elements that start inside it.
    std::vector<qint64> addedBefore;
    addedBefore.reserve(elements.size() + 1);
    for (SourceElement& element : elements) {
        addedBefore.push_back(copy.size() - copied);
        element.copyStart = element.start + addedBefore.back();
        const qint64 markAt = nameEnd(text, element.start + 1);
        copy.append(text.sliced(copied, markAt - copied)).append(sourceMark(element.start));
        copied = markAt;
    }
    addedBefore.push_back(copy.size() - copied);
    copy.append(text.sliced(copied));
    for (SourceElement& element : elements) {
        const auto inside = std::lower_bound(
            elements.begin(), elements.end(), element.end,
            [](const SourceElement& other, qint64 end) { return other.start < end; });
        element.copyEnd = element.end + addedBefore[std::size_t(inside - elements.begin())];
    }
    return copy;
}

} // namespace

MarkedCopy markSourcePositions(QByteArrayView text, const html::Tree& tree,
                               QByteArrayView baseHref) {
    MarkedCopy copy;
    // A text the parser did not read has no nodes: it is loaded whole, and the preview does not
    // follow the caret.
    copy.unpatchable = !tree.parsed || unpatchable(tree, text);
    copy.elements = writtenElements(tree, text);
    copy.base = baseHref.toByteArray();
    // The first base wins, and the copy's comes first: it becomes the page's own, resolved
    // against the document's folder as the browser resolves it against the document's address.
    if (const std::optional<QByteArray> pageBase = pageBaseAddress(tree);
        pageBase && !baseHref.isEmpty())
        copy.base = QUrl::fromEncoded(copy.base)
                        .resolved(QUrl::fromEncoded(pageBase->trimmed()))
                        .toEncoded();
    copy.html = markedText(text, copy.elements, copy.base);
    return copy;
}

MarkedCopy markSourcePositions(QByteArrayView text, QByteArrayView baseHref) {
    return markSourcePositions(text, html::parse(text), baseHref);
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
