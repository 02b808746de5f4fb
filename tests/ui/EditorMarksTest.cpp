// The caret and the selection as the editor paints them in the main window: on every theme the
// caret's pixels stand out from the background, and selected text stays readable.

#include "EditorMarkColours.h"
#include "MainWindowFixture.h"
#include "MarkupPalette.h"
#include "ThemeTable.h"

#include <QImage>

namespace {

// How many of the editor's pixels, as it paints now, are `colour`.
int pixelsOf(MemoWidget& memo, QRgb colour) {
    const QImage image = memo.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += (row[x] & 0xFFFFFF) == (colour & 0xFFFFFF);
    }
    return count;
}

class EditorMarksTest : public MainWindowFixture {
protected:
    // The colours the editor's marks take on `theme`, with the desktop's selection colours.
    EditorMarkColours marksOn(const Theme& theme) {
        const QPalette palette = memo()->palette();
        return editorMarkColours(theme.background, theme.text,
                                 palette.color(QPalette::Active, QPalette::Highlight).rgb(),
                                 palette.color(QPalette::Active, QPalette::HighlightedText).rgb());
    }
};

// The caret of an empty editor is the only thing on its background: a column at least a few
// pixels high, in the theme's text colour, shows while it blinks.
TEST_F(EditorMarksTest, TheCaretShowsOnEveryThemeInItsTextColour) {
    focusEditor();
    for (const Theme& theme : themes()) {
        SCOPED_TRACE(theme.caption);
        item(theme.itemName)->trigger();
        EXPECT_EQ(static_cast<quint32>(memo()->SendScintilla(QsciScintillaBase::SCI_GETCARETFORE)),
                  (theme.text & 0xFF) << 16 | (theme.text & 0xFF00) | theme.text >> 16);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pixelsOf(*memo(), theme.text) >= 8; }));
    }
}

// Selected text is drawn in the selection's text colour on its highlight, which stands out
// from the theme's background, on the light and the dark themes alike.
TEST_F(EditorMarksTest, SelectedTextIsReadableOnEveryTheme) {
    focusEditor();
    memo()->replaceText("MMMM MMMM MMMM");
    memo()->selectAll();
    for (const Theme& theme : themes()) {
        SCOPED_TRACE(theme.caption);
        item(theme.itemName)->trigger();
        const EditorMarkColours marks = marksOn(theme);
        EXPECT_GE(contrastRatio(marks.selectionBackground, theme.background), kMinimumMarkContrast);
        EXPECT_GE(contrastRatio(marks.selectionText, marks.selectionBackground),
                  kMinimumSelectedTextContrast);
        EXPECT_GE(pixelsOf(*memo(), marks.selectionBackground), 100);
        EXPECT_GE(pixelsOf(*memo(), marks.selectionText), 10);
    }
}

} // namespace
