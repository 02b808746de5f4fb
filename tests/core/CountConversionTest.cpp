// The conversion of the count typed for the list and table commands.

#include "CountConversion.h"
#include "Failures.h"

#include <gtest/gtest.h>

namespace {

TEST(CountConversion, AcceptsDecimalAndHexadecimalCounts) {
    // Hexadecimal counts fill all 32 bits and wrap to negative, so "$FFFFFFFF" is -1. The lowest
    // value is written as a subtraction because 2147483648 does not fit an int.
    const std::vector<std::pair<QByteArray, qint32>> cases = {
        {"3", 3},
        {"+2", 2},
        {"  2", 2},
        {"-7", -7},
        {"0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$A", 10},
        {"x0a", 10},
        {"X0a", 10},
        {"0XA", 10},
        {"0xff", 255},
        {"$FFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},
        {"$7FFFFFFF", 2147483647},
        {" $0000000001", 1},
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(convertCount(text), count) << text.constData();
}

TEST(CountConversion, RefusesAnythingElseNamingTheWholeText) {
    // Blanks may lead but not trail, and a sign rules out the hexadecimal forms. The last entry
    // gives its length, as the zero byte would otherwise end the text and leave a valid "2".
    const std::vector<QByteArray> refused = {
        "",      "   ", "2 ",         "2.5",         "two",
        "2a",    "+",   "-",          "$",           "0x",
        "x",     "-$A", "+$A",        "$-1",         "\t2",
        "2\r\n", "1e3", "2147483648", "-2147483649", "$100000000",
        "0x1G",  "--2", "+-2",        "0b1",         QByteArray("2\0", 2),
    };
    for (const QByteArray& text : refused) {
        try {
            convertCount(text);
            // Without this line a text that was wrongly accepted would pass unnoticed.
            ADD_FAILURE() << "accepted '" << text.constData() << "'";
        } catch (const EConvertError& failure) {
            EXPECT_EQ(failure.message(), "'" + text + "' is not a valid integer value");
        }
    }
}

TEST(CountConversion, TheBoundedCountRefusesCountsAboveTheCap) {
    EXPECT_EQ(convertBoundedCount(QByteArray::number(kMaxCount)), kMaxCount);
    // The cap has no counterpart below zero: the lowest 32-bit value passes.
    EXPECT_EQ(convertBoundedCount("-2147483648"), -2147483647 - 1);
    for (const QByteArray& text : {QByteArray::number(kMaxCount + 1), QByteArray("2147483647")}) {
        try {
            convertBoundedCount(text);
            ADD_FAILURE() << "accepted " << text.constData();
        } catch (const EConvertError& failure) {
            // Just the start and the cap are compared, so the wording between them may change.
            EXPECT_TRUE(failure.message().startsWith("'" + text + "'"));
            EXPECT_TRUE(failure.message().contains(QByteArray::number(kMaxCount)));
        }
    }
}

} // namespace
