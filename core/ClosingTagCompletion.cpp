#include "ClosingTagCompletion.h"

#include "HtmlParse.h"
#include "HtmlVocabulary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {

constexpr QByteArrayView kTyped = "</";
// The parser reads the text before the caret on each "</": past this much, the key would wait
// too long for it, and nothing is completed.
constexpr qint64 kLongestTextBefore = 256 * 1024;
// How far after the caret an end tag of the element counts as already there.
constexpr qint64 kLookAhead = 64 * 1024;

// Elements whose content is text as a browser with scripts on reads it: "</" typed there is text,
// not the start of an end tag to complete.
bool holdsRawText(const html::Node& element) {
    return element.ns == html::Namespace::Html && holdsText(element.name, Scripting::On);
}

// Elements that never have content, and so never an end tag: HTML's void elements, and foreign
// elements closed in their own start tag (`<circle/>`).
bool neverOpen(const html::Node& element, QByteArrayView text) {
    constexpr std::array<std::string_view, 18> kVoid = {
        "area",  "base", "basefont", "bgsound", "br",   "col",  "embed", "frame",  "hr",
        "image", "img",  "input",    "keygen",  "link", "meta", "param", "source", "track"};
    if (element.ns != html::Namespace::Html) {
        return text.sliced(element.startTag.begin, element.startTag.end - element.startTag.begin)
            .endsWith("/>");
    }
    const std::string_view name(element.name.constData(), element.name.size());
    return name == "wbr" || std::find(kVoid.begin(), kVoid.end(), name) != kVoid.end();
}

// The element's name as its start tag writes it, case kept.
QByteArray writtenName(const html::Node& element, QByteArrayView text) {
    qint64 end = element.startTag.begin + 1;
    while (end < element.startTag.end &&
           std::string_view(" \t\n\r\f/>").find(text[end]) == std::string_view::npos)
        ++end;
    return text.sliced(element.startTag.begin + 1, end - element.startTag.begin - 1).toByteArray();
}

bool inside(const html::ByteRange& range, qint64 at) {
    return range.begin < at && at < range.end;
}

// Whether `at` stands in a comment: one that goes on past it, or one left open that the end of
// the text ends there.
bool inComment(const html::Node& comment, qint64 at, QByteArrayView text) {
    return inside(comment.range, at) ||
           (comment.range.begin < at && comment.range.end == at && !text.first(at).endsWith('>'));
}

// Whether `at` stands in a tag still being written: the nearest '<' or '>' before it is a '<'
// that begins a tag.
bool inUnfinishedTag(QByteArrayView text, qint64 at) {
    for (qint64 i = at - 1; i >= 0; --i) {
        if (text[i] == '>')
            return false;
        if (text[i] == '<') {
            const char next = i + 1 < at ? text[i + 1] : '\0';
            return std::isalpha(static_cast<unsigned char>(next)) || next == '/' || next == '!' ||
                   next == '?';
        }
    }
    return false;
}

// Whether the element, written in the text, is still open at `at`: its start tag is before it,
// and neither its end tag nor something that closed it is.
bool openAt(const html::Node& element, qint64 at, QByteArrayView text) {
    if (element.startTag.empty() || element.startTag.end > at || neverOpen(element, text))
        return false;
    if (!element.endTag.empty())
        return element.endTag.begin >= at;
    return element.end >= at;
}

} // namespace

QByteArray closingTagCompletion(QByteArrayView text, qint64 caret) {
    if (caret < kTyped.size() || caret > text.size() ||
        text.sliced(caret - kTyped.size(), kTyped.size()) != kTyped)
        return {};
    // The document as it was before "</": how the parser read it up to the caret does not
    // depend on what follows, and what follows tells whether an end tag is already there.
    const qint64 at = caret - kTyped.size();
    if (at > kLongestTextBefore)
        return {};
    QByteArray before;
    before.reserve(at + kLookAhead);
    before.append(text.first(at));
    before.append(text.sliced(caret).first(std::min(kLookAhead, text.size() - caret)));
    const html::Tree tree = html::parse(before);
    if (!tree.parsed || inUnfinishedTag(before, at))
        return {};
    const html::Node* innermost = nullptr;
    for (const html::Node& node : tree.nodes) {
        if (node.kind == html::Node::Kind::Comment && inComment(node, at, before))
            return {};
        if (node.kind != html::Node::Kind::Element)
            continue;
        if (inside(node.startTag, at) || inside(node.endTag, at))
            return {};
        // Tree order: an element open at the caret that comes later lies inside the one before.
        if (openAt(node, at, before))
            innermost = &node;
    }
    if (!innermost || holdsRawText(*innermost) || !innermost->endTag.empty())
        return {};
    return writtenName(*innermost, before) + '>';
}
