#include "MarkupCheck.h"

// Stand-in: an <img> without alt, for trying the window side.
MarkupCheckResult checkMarkup(QByteArrayView utf8, const QString&, const std::atomic_bool*) {
    MarkupCheckResult result;
    for (qsizetype at = utf8.indexOf(QByteArrayView("<img")); at >= 0;
         at = utf8.indexOf(QByteArrayView("<img"), at + 1)) {
        const qsizetype close = utf8.indexOf('>', at);
        result.problems.push_back(
            {MarkupProblem::Severity::Error, at, close < 0 ? utf8.size() : close + 1,
             QStringLiteral("Element “img” is missing required attribute “alt”.")});
    }
    return result;
}
