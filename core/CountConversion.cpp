/*
 * Reads a count typed as text and either returns it as a signed 32-bit number or throws
 * EConvertError. The parsing helpers report bad input as an empty optional, and convertCount alone
 * turns that into the error naming the text. convertBoundedCount adds the upper limit on top.
 */
#include "CountConversion.h"

#include "Failures.h"

#include <optional>

namespace {

int digitValue(char c, int base) {
    int digit = -1;
    if (c >= '0' && c <= '9')
        digit = c - '0';
    else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
    // A letter read in base 10 gives 10 or more and is rejected here; a character that is no digit
    // stays -1.
    return digit < base ? digit : -1;
}

// The number spelled by `digits` in `base`, or nothing when it holds no digit, something
// else than a digit, or more than `limit`.
std::optional<quint64> parseDigits(const char* digits, const char* end, int base, quint64 limit) {
    if (digits == end)
        return std::nullopt;
    quint64 number = 0;
    for (const char* c = digits; c != end; ++c) {
        const int digit = digitValue(*c, base);
        if (digit < 0)
            return std::nullopt;
        number = number * base + digit;
        // Checking after each digit keeps the number within 32 bits before the next
        // multiplication, so the 64-bit sum cannot overflow however long the text is.
        if (number > limit)
            return std::nullopt;
    }
    return number;
}

bool startsWith(const char* begin, const char* end, const char* prefix) {
    for (; *prefix; ++prefix, ++begin) {
        if (begin == end || *begin != *prefix)
            return false;
    }
    return true;
}

std::optional<qint32> parseCount(const QByteArray& text) {
    const char* c = text.constData();
    const char* const end = c + text.size();
    // Only leading spaces are skipped: a tab or a trailing space makes the conversion fail.
    while (c != end && *c == ' ')
        ++c;

    for (const char* prefix : {"0x", "0X", "$", "x", "X"}) {
        if (startsWith(c, end, prefix)) {
            const auto number = parseDigits(c + qstrlen(prefix), end, 16, 0xFFFFFFFFu);
            if (!number)
                return std::nullopt;
            // The bits are kept, so "$FFFFFFFF" gives -1 and "0x10" gives 16. A sign is not
            // accepted with a prefix: "-0x10" goes on to the decimal branch and fails at the "x".
            return static_cast<qint32>(static_cast<quint32>(*number));
        }
    }

    const bool negative = c != end && *c == '-';
    if (c != end && (*c == '-' || *c == '+'))
        ++c;
    // The negative side reaches one further, so "-2147483648" is accepted and "2147483648" is not.
    // The negation below is done in 64 bits because that magnitude does not fit in a qint32.
    const quint64 limit = negative ? 2147483648u : 2147483647u;
    const auto number = parseDigits(c, end, 10, limit);
    if (!number)
        return std::nullopt;
    return static_cast<qint32>(negative ? -static_cast<qint64>(*number)
                                        : static_cast<qint64>(*number));
}

} // namespace

qint32 convertCount(const QByteArray& text) {
    const auto count = parseCount(text);
    if (!count)
        throw EConvertError("'" + text + "' is not a valid integer value");
    return *count;
}

qint32 convertBoundedCount(const QByteArray& text) {
    const qint32 count = convertCount(text);
    // Only the upper end is checked; zero and negative counts are returned as they are.
    if (count > kMaxCount) {
        throw EConvertError("'" + text + "' is more than " + QByteArray::number(kMaxCount) +
                            ", the largest count one command inserts");
    }
    return count;
}
