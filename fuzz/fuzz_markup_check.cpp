// Fuzzes the markup check with any bytes: it must not crash, and what it reports must stand in
// the text, in order, with a message; the parser's tree must hold together (each node's parent
// lists it, ranges inside the text).

#include "HtmlParse.h"
#include "MarkupCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_markup_check: %s\n", what);
    std::abort();
}

bool inside(html::ByteRange range, qint64 size) {
    return 0 <= range.begin && range.begin <= range.end && range.end <= size;
}

void checkTree(const html::Tree& tree, qint64 size) {
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const html::Node& node = tree.nodes[i];
        if (!inside(node.startTag, size) || !inside(node.endTag, size) ||
            !inside(node.range, size) || node.end < 0 || node.end > size)
            fail("a node's place is outside the text");
        if (node.parent >= int(i))
            fail("a parent after its child");
        for (int child : node.children)
            if (child <= int(i) || child >= int(tree.nodes.size()) ||
                tree.nodes[child].parent != int(i))
                fail("a child that does not name its parent");
        for (const html::Attribute& attribute : node.attributes)
            if (!inside(attribute.range, size) || !inside(attribute.valueRange, size))
                fail("an attribute outside the text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    checkTree(html::parse(text), text.size());
    const MarkupCheckResult result = checkMarkup(text, QStringLiteral("/nowhere/page.htm"), nullptr,
                                                 [](const QString&) { return false; });
    qint64 previous = 0;
    for (const MarkupProblem& problem : result.problems) {
        if (problem.begin < previous || problem.begin > problem.end || problem.end > text.size())
            fail("a problem outside the text or out of order");
        if (problem.message.isEmpty())
            fail("a problem without a message");
        previous = problem.begin;
    }
    return 0;
}
