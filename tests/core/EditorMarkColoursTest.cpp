// The caret and the selection stay visible on every background: the caret keeps 3:1 against the
// background, the selection's highlight 3:1 against it, and selected text 4.5:1 against the
// highlight.

#include "EditorMarkColours.h"
#include "MarkupPalette.h"
#include "ThemeTable.h"

#include <gtest/gtest.h>

namespace {

// The desktop's selection colours of Qt's own palette: a mid blue under white text.
constexpr quint32 kHighlight = 0x308CC6;
constexpr quint32 kHighlightedText = 0xFFFFFF;

void expectVisible(const EditorMarkColours& marks, quint32 background) {
    EXPECT_GE(contrastRatio(marks.caret, background), kMinimumMarkContrast);
    EXPECT_GE(contrastRatio(marks.selectionBackground, background), kMinimumMarkContrast);
    EXPECT_GE(contrastRatio(marks.selectionText, marks.selectionBackground),
              kMinimumSelectedTextContrast);
}

TEST(EditorMarkColours, EachThemeDrawsTheCaretInItsTextColour) {
    // The selection on each theme, in menu order: the desktop's blue where it stands out from
    // the background, else white or black; its text black, since white on that blue is 3.7:1.
    const struct {
        quint32 selectionBackground;
        quint32 selectionText;
    } expected[] = {
        {kHighlight, 0x000000}, {kHighlight, 0x000000}, {kHighlight, 0x000000},
        {0xFFFFFF, 0x000000},   {0xFFFFFF, 0x000000},   {0x000000, 0xFFFFFF},
    };
    for (std::size_t i = 0; i < themes().size(); ++i) {
        const Theme& theme = themes()[i];
        SCOPED_TRACE(theme.caption);
        const EditorMarkColours marks =
            editorMarkColours(theme.background, theme.text, kHighlight, kHighlightedText);
        EXPECT_EQ(marks.caret, theme.text);
        EXPECT_EQ(marks.selectionBackground, expected[i].selectionBackground);
        EXPECT_EQ(marks.selectionText, expected[i].selectionText);
        expectVisible(marks, theme.background);
    }
}

TEST(EditorMarkColours, KeepsTheDesktopsColoursWhereTheyAreReadable) {
    const EditorMarkColours marks = editorMarkColours(0xFFFFFF, 0x000000, 0x000080, 0xFFFFFF);
    EXPECT_EQ(marks.caret, 0x000000u);
    EXPECT_EQ(marks.selectionBackground, 0x000080u);
    EXPECT_EQ(marks.selectionText, 0xFFFFFFu);
}

TEST(EditorMarkColours, ATextColourLikeTheBackgroundGivesACaretThatContrasts) {
    const struct {
        quint32 background;
        quint32 text;
        quint32 caret;
    } cases[] = {
        {0x000000, 0x000000, 0xFFFFFF}, // a font colour equal to the background
        {0xFFFFFF, 0xEEEEEE, 0x000000},
        {0x0000FF, 0x000000, 0xFFFFFF}, // black on the dark blue: 2.4:1
        {0x767676, 0x888888, 0x000000}, // mid grey: black keeps 4.6:1, white 4.5:1
    };
    for (const auto& c : cases) {
        const EditorMarkColours marks =
            editorMarkColours(c.background, c.text, kHighlight, kHighlightedText);
        EXPECT_EQ(marks.caret, c.caret) << std::hex << c.text << " on " << c.background;
        expectVisible(marks, c.background);
    }
}

TEST(EditorMarkColours, EveryBackgroundOfTheColourDialogKeepsTheMarksVisible) {
    // Steps of 17 reach 0x00 and 0xFF in every channel and 4,096 colours between; each with a
    // few font colours and desktop selection colours.
    const quint32 texts[] = {0x000000, 0xFFFFFF, 0x00FF00, 0x808080};
    const std::pair<quint32, quint32> highlights[] = {
        {kHighlight, kHighlightedText}, {0x000080, 0xFFFFFF}, {0xFFFF00, 0x000000}};
    for (quint32 red = 0; red <= 0xFF; red += 17)
        for (quint32 green = 0; green <= 0xFF; green += 17)
            for (quint32 blue = 0; blue <= 0xFF; blue += 17) {
                const quint32 background = red << 16 | green << 8 | blue;
                for (quint32 text : texts)
                    for (const auto& [highlight, highlightedText] : highlights) {
                        SCOPED_TRACE(testing::Message()
                                     << std::hex << background << " " << text << " " << highlight);
                        expectVisible(
                            editorMarkColours(background, text, highlight, highlightedText),
                            background);
                        if (HasFailure())
                            return;
                    }
            }
}

} // namespace

namespace {

// The find bar's matches and the line numbers stay visible on every theme and on colours the
// user may pick.
TEST(EditorMarkColours, MatchesAndLineNumbersKeepTheirContrastOnEveryBackground) {
    std::vector<std::pair<quint32, quint32>> looks;
    for (const Theme& theme : themes())
        looks.emplace_back(theme.background, theme.text);
    for (quint32 grey : {0x777777u, 0x808080u, 0x595959u})
        looks.emplace_back(grey, grey);
    for (const auto& [background, text] : looks) {
        SCOPED_TRACE(testing::Message() << std::hex << background << " " << text);
        EXPECT_GE(contrastRatio(searchMatchColour(background), background), kMinimumMarkContrast);
        EXPECT_GE(contrastRatio(lineNumberColour(background, text), background),
                  kMinimumSelectedTextContrast);
    }
    EXPECT_EQ(searchMatchColour(0x000000), 0xFFA500u) << "orange where it shows";
    EXPECT_EQ(lineNumberColour(0x000000, 0xFFFFFF), 0x7F7F7Fu) << "muted where it can be";
}

} // namespace

namespace {

// The squiggles under markup problems: on each theme, red and amber shades that keep 3:1
// against the background and stay apart from each other; on any grey, at least visible.
TEST(EditorMarkColours, ProblemSquigglesKeepTheirContrastOnEveryBackground) {
    const struct {
        const char* itemName;
        quint32 error;
        quint32 warning;
    } expected[] = {
        {"N3", 0xD00000, 0xFFB000}, // black
        {"N4", 0xD00000, 0xB06A00}, // white
        {"N5", 0xD00000, 0xFFB000}, // black
        {"N6", 0xFF8080, 0xFFB000}, // blue
        {"N7", 0xFF8080, 0xFFB000}, // blue
        {"N8", 0xD00000, 0x8A5200}, // sky blue
    };
    for (std::size_t i = 0; i < themes().size(); ++i) {
        const Theme& theme = themes()[i];
        SCOPED_TRACE(theme.caption);
        ASSERT_STREQ(theme.itemName, expected[i].itemName);
        const MarkupProblemColours colours = markupProblemColours(theme.background);
        EXPECT_EQ(colours.error, expected[i].error);
        EXPECT_EQ(colours.warning, expected[i].warning);
    }
    for (quint32 background = 0; background <= 0xFFFFFF; background += 0x111111) {
        SCOPED_TRACE(testing::Message() << std::hex << background);
        const MarkupProblemColours colours = markupProblemColours(background);
        EXPECT_GE(contrastRatio(colours.error, background), kMinimumMarkContrast);
        EXPECT_GE(contrastRatio(colours.warning, background), kMinimumMarkContrast);
    }
}

} // namespace
