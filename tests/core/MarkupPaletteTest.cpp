// The colours of highlighted markup stay readable: every class keeps a contrast ratio of at
// least 4.5 against the editor's background, whatever background the user chose.

#include "MarkupPalette.h"
#include "ThemeTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(ContrastRatio, FollowsTheWcagFormula) {
    const struct {
        quint32 first;
        quint32 second;
        double expected;
    } cases[] = {
        {0x000000, 0xFFFFFF, 21.0}, {0xFFFFFF, 0x000000, 21.0}, {0x123456, 0x123456, 1.0},
        {0x777777, 0xFFFFFF, 4.48}, {0x0000FF, 0xFFFFFF, 8.59}, {0x00FF00, 0x000000, 15.3},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(contrastRatio(c.first, c.second), c.expected, 0.01)
            << std::hex << c.first << " on " << c.second;
}

std::string className(MarkupClass markupClass) {
    return std::to_string(static_cast<int>(markupClass));
}

struct Background {
    std::string name;
    quint32 colour;
};

std::vector<Background> themeAndCustomBackgrounds() {
    std::vector<Background> backgrounds;
    for (const Theme& theme : themes())
        backgrounds.push_back(
            {std::string(theme.itemName) + "_" + theme.caption, theme.background});
    // A grey as far from black as from white, and a dark saturated colour.
    backgrounds.push_back({"CustomMidGrey", 0x767676});
    backgrounds.push_back({"CustomDarkRed", 0x8B1A1A});
    return backgrounds;
}

class MarkupColourOnBackground : public testing::TestWithParam<Background> {};

TEST_P(MarkupColourOnBackground, EveryClassKeepsTheContrast) {
    const quint32 background = GetParam().colour;
    for (MarkupClass markupClass : kMarkupClasses)
        EXPECT_GE(contrastRatio(markupColour(markupClass, background), background),
                  kMinimumMarkupContrast)
            << "class " << className(markupClass);
}

INSTANTIATE_TEST_SUITE_P(ThemesAndCustom, MarkupColourOnBackground,
                         testing::ValuesIn(themeAndCustomBackgrounds()),
                         [](const testing::TestParamInfo<Background>& info) {
                             std::string name;
                             for (char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(MarkupColour, EveryBackgroundOfTheColourDialogKeepsTheContrast) {
    // Steps of 17 reach 0x00 and 0xFF in every channel and 4,096 colours between.
    for (quint32 red = 0; red <= 0xFF; red += 17)
        for (quint32 green = 0; green <= 0xFF; green += 17)
            for (quint32 blue = 0; blue <= 0xFF; blue += 17) {
                const quint32 background = red << 16 | green << 8 | blue;
                for (MarkupClass markupClass : kMarkupClasses)
                    ASSERT_GE(contrastRatio(markupColour(markupClass, background), background),
                              kMinimumMarkupContrast)
                        << std::hex << background << " class " << className(markupClass);
            }
}

TEST(MarkupColour, EachClassHasItsOwnColourOnEveryTheme) {
    for (const Theme& theme : themes()) {
        std::set<quint32> colours;
        for (MarkupClass markupClass : kMarkupClasses)
            colours.insert(markupColour(markupClass, theme.background));
        EXPECT_EQ(colours.size(), kMarkupClasses.size()) << theme.caption;
        EXPECT_EQ(colours.count(theme.text), 0u) << theme.caption << ": a class looks like text";
    }
}

TEST(MarkupColour, KeepsTheClassesHueWhereTheBackgroundAllows) {
    // On white a tag is a dark blue, not black; on black it is a light blue, not white.
    for (const quint32 background : {0xFFFFFFu, 0x000000u}) {
        const quint32 tag = markupColour(MarkupClass::Tag, background);
        const int red = tag >> 16 & 0xFF, blue = tag & 0xFF;
        EXPECT_GT(blue, red + 40) << std::hex << background;
    }
}

} // namespace
