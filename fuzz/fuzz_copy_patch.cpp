// Fuzzes the side preview's change in place: a page and an edit of it (its first bytes say where,
// how much is deleted and what is typed). The copies are marked by the HTML parser's trees of the
// texts. Whenever a patch is found, making it to the page's marked copy must give the marked copy
// of the edited page exactly, and every element's span in a copy must lie inside it.

#include "CopyPatch.h"
#include "HtmlParse.h"
#include "PatchedCopy.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kBase[] = "file:///site/";

void fail(const char* what) {
    std::fputs(what, stderr);
    std::abort();
}

void checkSpans(const MarkedCopy& copy, qsizetype textSize) {
    for (const SourceElement& element : copy.elements)
        if (element.start < 0 || element.end < element.start || element.end > textSize ||
            element.copyStart < 0 || element.copyEnd < element.copyStart ||
            element.copyEnd > copy.html.size())
            fail("an element's span lies outside its text or copy\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const qsizetype typed = data[3] % 9;
    if (size < static_cast<std::size_t>(4 + typed))
        return 0;
    const QByteArray page(reinterpret_cast<const char*>(data) + 4 + typed,
                          static_cast<qsizetype>(size) - 4 - typed);
    // Marks written in the page's own text would be taken for the copy's by the comparison.
    if (page.contains("pagequill"))
        return 0;
    const qsizetype at = (data[0] | data[1] << 8) % (page.size() + 1);
    const qsizetype deleted = std::min<qsizetype>(data[2] % 16, page.size() - at);
    const QByteArray edited = page.left(at) +
                              QByteArray(reinterpret_cast<const char*>(data) + 4, typed) +
                              page.mid(at + deleted);

    const html::Tree tree = html::parse(edited);
    const MarkedCopy before = markSourcePositions(page, kBase);
    const MarkedCopy after = markSourcePositions(edited, tree, kBase);
    checkSpans(before, page.size());
    checkSpans(after, edited.size());
    const std::optional<CopyPatch> patch = patchBetween(page, before, edited, after);
    if (!patch)
        return 0;
    if (patchedCopy(before, *patch) != after.html)
        fail("the change in place does not give the new copy\n");
    // What the page is compared with after the change: the parser's tree of the new text.
    if (const std::optional<PatchCheck> check = patchCheck(tree, patch->element);
        check && !check->outerHtml.startsWith('<'))
        fail("the element written out is not markup\n");
    return 0;
}
