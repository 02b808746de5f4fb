// Fuzzes the document reader's line-break normalisation against a reference that rewrites one
// byte at a time, and checks the properties every normalised text has: CR LF is its only
// break, normalising it again changes nothing, it is at most twice as long as what was read,
// and it holds the same bytes as the input once every CR and LF is taken out of both.

#include "DocumentFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray referenceNormalised(const QByteArray& text) {
    QByteArray normalised;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            normalised += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            normalised += text[i];
        }
    }
    return normalised;
}

bool onlyCrLfBreaks(const QByteArray& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool crWithoutLf = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
        const bool lfWithoutCr = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
        if (crWithoutLf || lfWithoutCr)
            return false;
    }
    return true;
}

QByteArray withoutBreaks(QByteArray text) {
    return text.replace("\r", "").replace("\n", "");
}

void check(bool holds, const char* what, const QByteArray& input) {
    if (!holds) {
        std::fprintf(stderr, "%s for the input '%s'\n", what,
                     input.toPercentEncoding().constData());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray output = normaliseLineBreaks(input);
    check(output == referenceNormalised(input), "differs from the reference", input);
    check(onlyCrLfBreaks(output), "leaves a lone CR or LF", input);
    check(normaliseLineBreaks(output) == output, "changes a normalised text", input);
    check(output.size() <= 2 * input.size(), "more than doubles the text", input);
    check(withoutBreaks(output) == withoutBreaks(input), "changes bytes besides breaks", input);
    return 0;
}
