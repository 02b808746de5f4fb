// The six colour themes of View > Themes: their menu items, captions and colours.

#include "ThemeTable.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

constexpr quint32 rgb(int red, int green, int blue) {
    return static_cast<quint32>(red << 16 | green << 8 | blue);
}

struct ExpectedTheme {
    const char* itemName;
    const char* caption;
    quint32 background;
    quint32 text;
};

// Pure blue, not navy; lime, not the darker green; the light sky blue of the "Blue" theme.
const ExpectedTheme kExpected[] = {
    {"N3", "Black-and-white", rgb(0, 0, 0), rgb(255, 255, 255)},
    {"N4", "White - black", rgb(255, 255, 255), rgb(0, 0, 0)},
    {"N5", "Black - green", rgb(0, 0, 0), rgb(0, 255, 0)},
    {"N6", "Dark blue - yellow", rgb(0, 0, 255), rgb(255, 255, 0)},
    {"N7", "Dark blue - white", rgb(0, 0, 255), rgb(255, 255, 255)},
    {"N8", "Blue - black", rgb(166, 202, 240), rgb(0, 0, 0)},
};

TEST(ThemeTable, HoldsTheSixThemesInMenuOrderWithTheirRgbColours) {
    ASSERT_EQ(themes().size(), std::size(kExpected));
    for (size_t i = 0; i < themes().size(); ++i) {
        const Theme& theme = themes()[i];
        const ExpectedTheme& expected = kExpected[i];
        SCOPED_TRACE(expected.caption);
        EXPECT_EQ(QByteArray(theme.itemName), expected.itemName);
        EXPECT_EQ(QByteArray(theme.caption), expected.caption);
        EXPECT_EQ(theme.background, expected.background);
        EXPECT_EQ(theme.text, expected.text);
    }
}

} // namespace
