/*
 * Checks a page by parsing it and turning the parser's errors into problems sorted by where they
 * begin. Text over the limit, a cancelled run and a tree that was not completed each return early
 * with a flag and no problems.
 */
#include "MarkupCheck.h"

#include "HtmlParse.h"

#include <algorithm>

namespace {

bool isCancelled(const std::atomic_bool* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

void addParseErrors(const html::Tree& tree, std::vector<MarkupProblem>& problems) {
    for (const html::ParseError& error : tree.errors)
        problems.push_back({MarkupProblem::Severity::Error, error.offset,
                            error.offset + error.length, error.message});
}

} // namespace

MarkupCheckResult checkMarkup(QByteArrayView utf8, const QString& /*documentPath*/,
                              const std::atomic_bool* cancel) {
    MarkupCheckResult result;
    if (utf8.size() > kMarkupCheckLimit) {
        result.tooLarge = true;
        return result;
    }
    html::ParseLimits limits;
    limits.maxBytes = kMarkupCheckLimit;
    limits.cancel = cancel;
    const html::Tree tree = html::parse(utf8, limits);
    // Asked before `parsed`, so that a cancelled run is reported as cancelled and not as too
    // large.
    if (isCancelled(cancel)) {
        result.cancelled = true;
        return result;
    }
    if (!tree.parsed) {
        // Nested past what the parser's tree may hold: too large in depth to check.
        result.tooLarge = true;
        return result;
    }
    addParseErrors(tree, result.problems);
    // Stable, so problems that begin at the same byte keep the parser's order.
    std::stable_sort(
        result.problems.begin(), result.problems.end(),
        [](const MarkupProblem& a, const MarkupProblem& b) { return a.begin < b.begin; });
    return result;
}
