#include "MarkupCheck.h"

#include "HtmlParse.h"
#include "LocalLinks.h"
#include "MarkupRules.h"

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

void addMissingFiles(const html::Tree& tree, QByteArrayView text, const QString& documentPath,
                     const FileExists& fileExists, std::vector<MarkupProblem>& problems) {
    for (const LocalLink& link : localLinks(tree, text, documentPath))
        if (!fileExists(link.path))
            problems.push_back(
                {MarkupProblem::Severity::Error, link.begin, link.end,
                 QStringLiteral("No file \u201c%1\u201d.").arg(QString::fromUtf8(link.written))});
}

} // namespace

MarkupCheckResult checkMarkup(QByteArrayView utf8, const QString& documentPath,
                              const std::atomic_bool* cancel) {
    return checkMarkup(utf8, documentPath, cancel, fileExistsOnDisk);
}

MarkupCheckResult checkMarkup(QByteArrayView utf8, const QString& documentPath,
                              const std::atomic_bool* cancel, const FileExists& fileExists) {
    MarkupCheckResult result;
    if (utf8.size() > kMarkupCheckLimit) {
        result.tooLarge = true;
        return result;
    }
    html::ParseLimits limits;
    limits.maxBytes = kMarkupCheckLimit;
    limits.cancel = cancel;
    const html::Tree tree = html::parse(utf8, limits);
    if (isCancelled(cancel)) {
        result.cancelled = true;
        return result;
    }
    if (!tree.parsed) {
        // Nested deeper than the parser takes: too large, in depth, to check.
        result.tooLarge = true;
        return result;
    }
    addParseErrors(tree, result.problems);
    checkContentRules(tree, utf8, result.problems);
    if (isCancelled(cancel)) {
        result.cancelled = true;
        result.problems.clear();
        return result;
    }
    addMissingFiles(tree, utf8, documentPath, fileExists, result.problems);
    std::stable_sort(
        result.problems.begin(), result.problems.end(),
        [](const MarkupProblem& a, const MarkupProblem& b) { return a.begin < b.begin; });
    return result;
}
