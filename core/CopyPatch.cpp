#include "CopyPatch.h"

#include "HtmlParse.h"
#include "HtmlSerialize.h"

#include <algorithm>

namespace {

// The length of the run that both texts start with.
qint64 commonStart(QByteArrayView a, QByteArrayView b) {
    const qint64 n = std::min(a.size(), b.size());
    return std::mismatch(a.begin(), a.begin() + n, b.begin()).first - a.begin();
}

// The length of the run that both texts end with, not reaching back into the first `start`.
qint64 commonEnd(QByteArrayView a, QByteArrayView b, qint64 start) {
    const qint64 n = std::min(a.size(), b.size()) - start;
    return std::mismatch(a.rbegin(), a.rbegin() + n, b.rbegin()).first - a.rbegin();
}

// The tag name of the start tag at `start`, as written.
QByteArrayView tagNameAt(QByteArrayView text, qint64 start) {
    qint64 end = start + 1;
    while (end < text.size() && !QByteArrayView(" \t\n\r\f/>").contains(text[end]))
        ++end;
    return text.sliced(start + 1, end - start - 1);
}

const SourceElement* elementStartingAt(const std::vector<SourceElement>& elements, qint64 start) {
    const auto found = std::lower_bound(
        elements.begin(), elements.end(), start,
        [](const SourceElement& element, qint64 position) { return element.start < position; });
    return found != elements.end() && found->start == start ? &*found : nullptr;
}

} // namespace

std::optional<CopyPatch> patchBetween(QByteArrayView shownText, const MarkedCopy& shown,
                                      QByteArrayView text, const MarkedCopy& copy) {
    if (shown.unpatchable || copy.unpatchable || shown.base != copy.base)
        return std::nullopt;
    const qint64 changeStart = commonStart(shownText, text);
    if (changeStart == shownText.size() && changeStart == text.size())
        return std::nullopt;
    const qint64 unchangedEnd = commonEnd(shownText, text, changeStart);
    const qint64 changeEnd = text.size() - unchangedEnd;
    const qint64 shift = text.size() - shownText.size();

    // The elements that start before the change and end after it hold it; the one that starts
    // last is the innermost. Its '<' is unchanged, its end is after the change.
    auto holder = std::lower_bound(
        copy.elements.begin(), copy.elements.end(), changeStart,
        [](const SourceElement& element, qint64 position) { return element.start < position; });
    while (holder != copy.elements.begin()) {
        --holder;
        if (holder->end <= changeEnd)
            continue;
        if (holder->wholePage)
            return std::nullopt;
        const SourceElement* before = elementStartingAt(shown.elements, holder->start);
        // A renamed element may belong elsewhere in the page (a title turned into a paragraph
        // leaves the head): the element around it changes instead.
        if (tagNameAt(shownText, holder->start)
                .compare(tagNameAt(text, holder->start), Qt::CaseInsensitive) != 0)
            continue;
        if (!before || before->wholePage || before->end != holder->end - shift)
            return std::nullopt;
        return CopyPatch{
            holder->start,
            copy.html.mid(holder->copyStart, holder->copyEnd - holder->copyStart),
            before->end,
            shift,
        };
    }
    return std::nullopt;
}

std::optional<PatchCheck> patchCheck(const html::Tree& tree, qint64 element) {
    if (!tree.parsed)
        return std::nullopt;
    const auto found =
        std::find_if(tree.nodes.begin(), tree.nodes.end(), [element](const html::Node& node) {
            return node.kind == html::Node::Kind::Element && !node.startTag.empty() &&
                   node.startTag.begin == element;
        });
    if (found == tree.nodes.end() || found->parent < 0)
        return std::nullopt;
    const int index = int(found - tree.nodes.begin());
    PatchCheck check{html::outerHtml(tree, index)};
    const std::vector<int>& siblings = tree.nodes[std::size_t(found->parent)].children;
    for (auto it = std::find(siblings.begin(), siblings.end(), index) + 1; it != siblings.end();
         ++it) {
        const html::Node& next = tree.nodes[std::size_t(*it)];
        if (next.kind == html::Node::Kind::Element) {
            check.nextMark = next.startTag.empty() ? -1 : next.startTag.begin;
            break;
        }
    }
    return check;
}
