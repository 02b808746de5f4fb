// The failure report's text rule and the messages the failures carry.

#include "Failures.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportText, AddsAFullStopOnlyAfterCharactersAboveIt) {
    const std::vector<std::pair<QByteArray, QByteArray>> cases = {
        {"Cannot open file /tmp/a.htm", "Cannot open file /tmp/a.htm."},
        {"ends in a digit 7", "ends in a digit 7."},
        {"colon:", "colon:."},
        {"question?", "question?."},
        {"already.", "already."},
        {"blank ", "blank "},
        {"comma,", "comma,"},
        {"hyphen-", "hyphen-"},
        {"(parenthesis)", "(parenthesis)"},
        {"apostrophe'", "apostrophe'"},
        {"quote\"", "quote\""},
        {"bang!", "bang!"},
        {"slash/", "slash/."},
        {"non-ASCII \xc3\xa9", "non-ASCII \xc3\xa9."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(reportText(message), shown) << message.constData();
}

TEST(Failures, CarryTheirMessages) {
    EXPECT_EQ(EFOpenError("a b.htm").message(), "Cannot open file a b.htm");
    EXPECT_EQ(EFCreateError("/x/y").message(), "Cannot create file /x/y");
    EXPECT_EQ(EWriteError().message(), "Stream write error");
}

} // namespace
