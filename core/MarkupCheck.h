#pragma once

// Stand-in until the checker unit lands: the same declarations.

#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <vector>

struct MarkupProblem {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    qint64 begin = 0;
    qint64 end = 0;
    QString message;
};
struct MarkupCheckResult {
    std::vector<MarkupProblem> problems;
    bool tooLarge = false;
    bool cancelled = false;
};
MarkupCheckResult checkMarkup(QByteArrayView utf8, const QString& documentPath,
                              const std::atomic_bool* cancel = nullptr);
