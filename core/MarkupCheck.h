#pragma once

#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <vector>

// The markup check: what is wrong in a page as the HTML standard and its content rules see it,
// each problem with the bytes to underline and a sentence for the user.

struct MarkupProblem {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    qint64 begin = 0; // byte range in the UTF-8 text to underline
    qint64 end = 0;
    QString message; // e.g. "Element “img” is missing required attribute “alt”.", "No file
                     // “pics/a.png”."
};

struct MarkupCheckResult {
    std::vector<MarkupProblem> problems; // in text order
    bool tooLarge = false;               // the text was past the limit: nothing checked
    bool cancelled = false;
};

// The largest text checked, in bytes; a larger one gives `tooLarge`.
inline constexpr qint64 kMarkupCheckLimit = 32 * 1024 * 1024;

// `documentPath` is the document's file (empty for an untitled document): relative links resolve
// against its folder. Safe to call on any thread; returns early when *cancel becomes true.
MarkupCheckResult checkMarkup(QByteArrayView utf8, const QString& documentPath,
                              const std::atomic_bool* cancel = nullptr);
