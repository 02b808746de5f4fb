// Fuzzes the count conversion against a reference parser that reads the number as text:
// it trims leading zeros and compares digit strings by length instead of accumulating a value.

#include "CountConversion.h"
#include "Failures.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Plain range tests, unlike std::isdigit, take negative char values and ignore the locale.
bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether `text` is one or more characters, each of the class.
bool allOf(const std::string& text, bool (*isClass)(char)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isClass);
}

// A run of zeros gives the empty string, so "000" counts as zero digits and passes every length
// test.
std::string withoutLeadingZeros(const std::string& digits) {
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

// A decimal magnitude within `limit`, both as digit strings without leading zeros.
bool withinLimit(const std::string& digits, const std::string& limit) {
    // At equal length the order of the strings is the order of the numbers; a leading zero left in
    // would break this.
    return digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
}

std::optional<int32_t> referenceCount(const std::string& text) {
    // With nothing but spaces the search gives npos, which the minimum turns into the text's size:
    // substr then returns an empty string instead of throwing.
    std::string rest = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    // The prefix must come before any sign: "-$1" matches none of these and fails the decimal
    // digit test below.
    for (const char* prefix : {"0x", "0X", "$", "x", "X"}) {
        if (rest.rfind(prefix, 0) == 0) {
            const std::string digits = rest.substr(std::string(prefix).size());
            // Eight significant hex digits fill 32 bits, so "$FFFFFFFF" is accepted and wraps to
            // -1, while a prefix with no digits is refused.
            if (!allOf(digits, isHexDigit) || withoutLeadingZeros(digits).size() > 8)
                return std::nullopt;
            return static_cast<int32_t>(std::strtoul(digits.c_str(), nullptr, 16));
        }
    }
    const bool negative = !rest.empty() && rest[0] == '-';
    // Only one sign is taken off; a second one, as in "--5", fails the digit test.
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+'))
        rest.erase(0, 1);
    if (!allOf(rest, isDecimalDigit))
        return std::nullopt;
    const std::string magnitude = withoutLeadingZeros(rest);
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
    if (!withinLimit(magnitude, negative ? "2147483648" : "2147483647"))
        return std::nullopt;
    return static_cast<int32_t>(std::strtoll((negative ? "-" + rest : rest).c_str(), nullptr, 10));
}

[[noreturn]] void fail(const char* what, const QByteArray& text) {
    std::fprintf(stderr, "%s for the text '%s'\n", what, text.constData());
    std::abort();
}

// The cap bounds the count only from above, so a negative count must come back unchanged.
void checkBoundedCount(const QByteArray& text, const std::optional<int32_t>& expected) {
    try {
        const qint32 count = convertBoundedCount(text);
        if (!expected || *expected > kMaxCount || count != *expected)
            fail("convertBoundedCount accepted a count it must refuse, or changed it", text);
    } catch (const EConvertError&) {
        if (expected && *expected <= kMaxCount)
            fail("convertBoundedCount refused a count within the cap", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // toStdString keeps zero bytes, which then fail the digit tests instead of ending the text
    // early.
    const std::optional<int32_t> expected = referenceCount(text.toStdString());
    try {
        const qint32 count = convertCount(text);
        if (!expected || count != *expected)
            fail("convertCount disagrees with the reference", text);
    } catch (const EConvertError& error) {
        if (expected)
            fail("convertCount refused a valid count", text);
        // The message quotes the input whole, leading spaces included.
        if (error.message() != "'" + text + "' is not a valid integer value")
            fail("wrong conversion message", text);
    }
    checkBoundedCount(text, expected);
    return 0;
}
