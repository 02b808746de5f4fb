// View > "Highlight markup": the editor colours the markup in colours that stay readable on the
// chosen background, and switched off it is the plain editor again, pixel for pixel.

#include "FragmentCatalogue.h"
#include "MainWindowFixture.h"
#include "MarkupPalette.h"
#include "ThemeTable.h"

#include <QFontDatabase>
#include <QImage>
#include <QMenu>
#include <Qsci/qscilexerhtml.h>

namespace {

using Base = QsciScintillaBase;

// A page with one sample of every highlighted class, found by the text that starts it.
const QByteArray page = "<!DOCTYPE html>\r\n"
                        "<p class=\"note\" id='n1' width=40>Text &amp; more</p>\r\n"
                        "<blink>unknown</blink> <!-- a comment -->\r\n"
                        "<script>var count = 42; var name = \"x\";</script>\r\n"
                        "plain words\r\n";

// A sample is found by the first place its text occurs in the page, so a text added to the page
// must not contain one of them earlier.
struct Sample {
    const char* startsWith;
    std::optional<MarkupClass> markupClass; // nothing for plain text
};

// The opening "<!" and the word DOCTYPE are separate samples because the lexer may give them
// different styles, yet both have to show in the tag colour.
const Sample samples[] = {
    {"<!DOCTYPE", MarkupClass::Tag},
    {"DOCTYPE", MarkupClass::Tag},
    {"<p", MarkupClass::Tag},
    {"class", MarkupClass::Attribute},
    {"\"note\"", MarkupClass::AttributeValue},
    {"'n1'", MarkupClass::AttributeValue},
    {"40", MarkupClass::AttributeValue},
    {"&amp;", MarkupClass::Entity},
    {"<blink", MarkupClass::UnknownTag},
    {"<!--", MarkupClass::Comment},
    {"var", MarkupClass::ScriptKeyword},
    {"42", MarkupClass::ScriptNumber},
    {"\"x\"", MarkupClass::ScriptString},
    {"plain", std::nullopt},
    {"Text", std::nullopt},
};

// A style sheet among markup, and a "<style" that is no tag but part of a comment.
const QByteArray styledPage = "<!-- <style> --><p>before { color: red }</p>\r\n"
                              "<style type=\"text/css\">\r\n"
                              "/* note */ @media print {\r\n"
                              "  h1.title > a:hover { margin: 0 auto; }\r\n"
                              "}\r\n"
                              "</style>\r\n"
                              "<p>after: { x }</p>\r\n";

// Nothing here means that no style sheet colour lies over the text. It does not mean plain text:
// "type=" and "</style" belong to tags, which get their colour from the lexer's styles.
const Sample styleSheetSamples[] = {
    {"before", std::nullopt},
    {"color: red", std::nullopt},
    {"type=", std::nullopt},
    {"/* note", MarkupClass::Comment},
    {"@media", MarkupClass::CssAtRule},
    {"print", MarkupClass::CssValue},
    {"h1.title", MarkupClass::CssSelector},
    {"a:hover", MarkupClass::CssSelector},
    {"margin", MarkupClass::CssProperty},
    {"0 auto", MarkupClass::CssValue},
    {"</style", std::nullopt},
    {"after", std::nullopt},
};

// Scintilla keeps red in the lowest byte and blue in the highest, the palette the other way round.
// The outer bytes change places and green stays: 0x403020 becomes 0x203040.
quint32 fromScintilla(long colour) {
    return static_cast<quint32>((colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF));
}

// SendScintilla is overloaded on the type of its last argument, and passing a long picks the
// numeric form. Calls with text or a buffer go to SendScintilla directly.
long send(const MemoWidget& memo, unsigned int message, unsigned long wParam = 0, long lParam = 0) {
    return memo.SendScintilla(message, wParam, lParam);
}

int styleAt(const MemoWidget& memo, qint64 position) {
    return static_cast<int>(send(memo, Base::SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
}

quint32 foreOf(const MemoWidget& memo, int style) {
    return fromScintilla(send(memo, Base::SCI_STYLEGETFORE, static_cast<unsigned long>(style)));
}

quint32 backOf(const MemoWidget& memo, int style) {
    return fromScintilla(send(memo, Base::SCI_STYLEGETBACK, static_cast<unsigned long>(style)));
}

// Everything a style draws with.
std::vector<long> settingsOf(const MemoWidget& memo, int style) {
    // The tests read this list by index, so its order must be kept: 0 is the face, 1 and 2 the two
    // colours, 3 the size, 4 the weight, 5 italic and 6 underline.
    const auto number = static_cast<unsigned long>(style);
    char face[128] = {};
    // Scintilla writes the name of the face into the buffer, which the pointer form of the call
    // makes possible.
    memo.SendScintilla(Base::SCI_STYLEGETFONT, number, static_cast<void*>(face));
    // A hash lets the name stand in a list of numbers. Equal names give equal hashes, which is
    // enough for comparing styles.
    std::vector<long> settings{static_cast<long>(qHash(QByteArray(face)))};
    for (unsigned int query :
         {Base::SCI_STYLEGETFORE, Base::SCI_STYLEGETBACK, Base::SCI_STYLEGETSIZEFRACTIONAL,
          Base::SCI_STYLEGETWEIGHT, Base::SCI_STYLEGETITALIC, Base::SCI_STYLEGETUNDERLINE,
          Base::SCI_STYLEGETEOLFILLED, Base::SCI_STYLEGETCHARACTERSET, Base::SCI_STYLEGETCASE,
          Base::SCI_STYLEGETVISIBLE})
        settings.push_back(send(memo, query, number));
    return settings;
}

// Where the caret stands: its position, and its place on the screen, which gives its row.
std::vector<long> caretPlace(const MemoWidget& memo) {
    const auto caret = static_cast<long>(memo.selectionEnd());
    // The coordinates are relative to the view, so the first visible line is added to tell a
    // scrolled text from one that stayed.
    return {caret, send(memo, Base::SCI_POINTXFROMPOSITION, 0, caret),
            send(memo, Base::SCI_POINTYFROMPOSITION, 0, caret),
            send(memo, Base::SCI_GETFIRSTVISIBLELINE)};
}

// The colour that an indicator gives the text at `position` over its style, if one does.
std::optional<quint32> overlaidColourAt(const MemoWidget& memo, qint64 position) {
    // The answer is a bit mask in which bit n stands for indicator n.
    const auto on = static_cast<unsigned long>(
        send(memo, Base::SCI_INDICATORALLONFOR, static_cast<unsigned long>(position)));
    if (on == 0)
        return std::nullopt;
    int indicator = 0;
    // This finds the lowest bit that is set, so a mask of 0x800 gives 11. It ends because a mask
    // of zero has already returned.
    while ((on >> indicator & 1) == 0)
        ++indicator;
    // A mask with a second bit set differs from this single bit and fails, since two overlays
    // would leave the colour open.
    EXPECT_EQ(on, 1UL << indicator) << "one indicator at " << position;
    // The indicator has to be of the kind that colours the letters themselves, not one that draws
    // a line or box around them.
    EXPECT_EQ(send(memo, Base::SCI_INDICGETSTYLE, static_cast<unsigned long>(indicator)),
              Base::INDIC_TEXTFORE);
    return fromScintilla(send(memo, Base::SCI_INDICGETFORE, static_cast<unsigned long>(indicator)));
}

// Whether the style sheet of styledPage, placed at `offset`, shows in its colours on
// `background`, and everything around it in none.
void expectStyleSheetColoured(const MemoWidget& memo, qint64 offset, quint32 background) {
    for (const Sample& sample : styleSheetSamples) {
        SCOPED_TRACE(sample.startsWith);
        // The offset lets the same samples serve wherever the sheet stands in a longer text.
        const qint64 at = offset + styledPage.indexOf(sample.startsWith);
        const std::optional<quint32> colour = overlaidColourAt(memo, at);
        if (!sample.markupClass) {
            EXPECT_EQ(colour, std::nullopt);
            continue;
        }
        // A missing overlay fails here too, because an empty optional equals no colour.
        EXPECT_EQ(colour, markupColour(*sample.markupClass, background));
        // The expectation above does not stop the test, so the colour can still be empty and must
        // not be read unchecked.
        if (colour) {
            EXPECT_GE(contrastRatio(*colour, background), kMinimumMarkupContrast);
        }
    }
}

// Lexes the whole text now, as painting would lex the rows shown.
void colourise(MemoWidget& memo) {
    // An end of -1 means the end of the document.
    send(memo, Base::SCI_COLOURISE, 0, -1);
}

// The whole window is used here because the themes and the highlighting are switched by their menu
// items.
class MarkupHighlightingWindowTest : public MainWindowFixture {
protected:
    void checkSamplesOn(quint32 background, quint32 text) {
        MemoWidget& editor = *memo();
        colourise(editor);
        const std::vector<long> defaultFont = settingsOf(editor, Base::STYLE_DEFAULT);
        for (const Sample& sample : samples) {
            SCOPED_TRACE(sample.startsWith);
            const qint64 at = page.indexOf(sample.startsWith);
            // A sample that is missing gives -1, which would turn into a huge position in the
            // calls below, so the check stops here.
            ASSERT_GE(at, 0);
            const int style = styleAt(editor, at);
            // Plain text has no class of its own and takes the text colour of the theme.
            const quint32 expected =
                sample.markupClass ? markupColour(*sample.markupClass, background) : text;
            EXPECT_EQ(foreOf(editor, style), expected) << "style " << style;
            EXPECT_EQ(backOf(editor, style), background);
            EXPECT_GE(contrastRatio(foreOf(editor, style), background), kMinimumMarkupContrast);
            // The font's face, size, weight, slant and underline are the same in every class.
            const std::vector<long> font = settingsOf(editor, style);
            // Entries 3 to 6 are compared as one range, and the face at 0 separately. Colours are
            // left out because they are what sets the classes apart.
            EXPECT_TRUE(std::equal(font.begin() + 3, font.begin() + 7, defaultFont.begin() + 3));
            EXPECT_EQ(font[0], defaultFont[0]);
        }
    }
};

TEST_F(MarkupHighlightingWindowTest, IsAnUncheckedItemAtTheEndOfTheViewMenu) {
    auto* view = form1.findChild<QMenu*>(QStringLiteral("View1"));
    ASSERT_NE(view, nullptr);
    QStringList captions;
    for (QAction* action : view->actions())
        captions << action->text();
    // The list is compared in full, so the place of each item counts and not just its presence.
    EXPECT_EQ(captions, QStringList({"Font of editing", "Color of a background", "Themes",
                                     "Preview beside the editor", "Line numbers", "Check markup",
                                     "Highlight markup"}));
    QAction* highlight = item("Highlight1");
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(view->actions().last(), highlight);
    EXPECT_TRUE(highlight->isCheckable());
    EXPECT_FALSE(highlight->isChecked());
    EXPECT_TRUE(highlight->shortcut().isEmpty());
    // The container lexer means that Scintilla runs no lexer of its own, which is the state before
    // highlighting is turned on.
    EXPECT_EQ(send(*memo(), Base::SCI_GETLEXER), Base::SCLEX_CONTAINER);
}

TEST_F(MarkupHighlightingWindowTest, ColoursEveryClassReadablyOnEveryTheme) {
    memo()->replaceText(page);
    item("Highlight1")->trigger();
    ASSERT_TRUE(item("Highlight1")->isChecked());
    // Highlighting stays on while the themes change, so each theme has to recolour an editor that
    // is already highlighted.
    for (const Theme& theme : themes()) {
        SCOPED_TRACE(theme.caption);
        item(theme.itemName)->trigger();
        checkSamplesOn(theme.background, theme.text);
    }
}

TEST_F(MarkupHighlightingWindowTest, ColoursTheStyleSheetReadablyOnEveryTheme) {
    memo()->replaceText(page + styledPage);
    item("Highlight1")->trigger();
    for (const Theme& theme : themes()) {
        SCOPED_TRACE(theme.caption);
        item(theme.itemName)->trigger();
        QCoreApplication::processEvents();
        // Overlays are set for the rows that are shown, so the editor has to be painted before
        // they can be read. Grabbing it forces that.
        memo()->grab();
        expectStyleSheetColoured(*memo(), page.size(), theme.background);
    }
}

TEST_F(MarkupHighlightingWindowTest, TogglingLeavesTextCaretAndPlainLookAsTheyWere) {
    focusEditor();
    item("N6")->trigger(); // yellow on blue
    const QByteArray text = page + styledPage + page;
    memo()->replaceText(text);
    // A blinking caret could be visible in one picture and not in the other, and the comparison
    // pixel by pixel would fail.
    memo()->SendScintilla(Base::SCI_SETCARETPERIOD, 0UL); // a caret that does not blink
    // The caret is placed nine bytes into the styled part, so it stands amid markup that changes
    // its colours around it. An empty selection leaves nothing highlighted in the picture.
    memo()->SendScintilla(Base::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(page.size() + 9));
    QCoreApplication::processEvents();
    const std::vector<long> caret = caretPlace(*memo());
    const QImage plain = memo()->grab().toImage();
    std::vector<std::vector<long>> plainStyles;
    // These are the styles of plain text, the default from which others are derived, and control
    // characters.
    for (int style : {0, int(Base::STYLE_DEFAULT), int(Base::STYLE_CONTROLCHAR)})
        plainStyles.push_back(settingsOf(*memo(), style));

    item("Highlight1")->trigger();
    QCoreApplication::processEvents();
    // Without this difference the comparison further down would also pass if highlighting had
    // never shown.
    EXPECT_NE(memo()->grab().toImage(), plain) << "the markup is coloured";
    // Nothing here asks for lexing, so the style at position 0 shows that painting the editor
    // brought it about.
    EXPECT_EQ(styleAt(*memo(), 0), QsciLexerHTML::SGMLDefault) << "the rows shown are lexed";
    EXPECT_EQ(memo()->documentText(), text);
    EXPECT_EQ(caretPlace(*memo()), caret);
    EXPECT_TRUE(overlaidColourAt(*memo(), page.size() + styledPage.indexOf("h1.title")))
        << "the style sheet is coloured";

    item("Highlight1")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(send(*memo(), Base::SCI_GETLEXER), Base::SCLEX_CONTAINER);
    EXPECT_EQ(memo()->grab().toImage(), plain) << "the plain look, pixel for pixel";
    std::vector<std::vector<long>> styles;
    for (int style : {0, int(Base::STYLE_DEFAULT), int(Base::STYLE_CONTROLCHAR)})
        styles.push_back(settingsOf(*memo(), style));
    EXPECT_EQ(styles, plainStyles);
    // The picture covers only the rows shown. Going through each byte also finds styles or
    // overlays left behind further down.
    for (qint64 position = 0; position < memo()->documentText().size(); ++position) {
        ASSERT_EQ(styleAt(*memo(), position), 0) << "styled as plain text again at " << position;
        ASSERT_EQ(send(*memo(), Base::SCI_INDICATORALLONFOR, static_cast<unsigned long>(position)),
                  0)
            << "no colour laid over the text at " << position;
    }
    EXPECT_EQ(memo()->documentText(), text);
    EXPECT_EQ(caretPlace(*memo()), caret);
}

// The editor alone, highlighted, changed the way the View menu changes it.
class HighlightedEditorTest : public testing::Test {
protected:
    // The editor is not shown here, so no painting lexes the text and it is done by hand after
    // each change that needs it.
    void SetUp() override {
        memo.setEditorFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), Qt::black);
        memo.setBackground(Qt::white);
        memo.setMarkupHighlighting(true);
        memo.replaceText(page);
        colourise(memo);
    }

    quint32 tagColour() { return foreOf(memo, styleAt(memo, page.indexOf("<p"))); }

    MemoWidget memo;
};

TEST_F(HighlightedEditorTest, ANewBackgroundRecoloursAtOnce) {
    // The backgrounds are a middle grey, a dark and a light colour. The text is not lexed again in
    // between: the styles of the bytes stay and only their colours change.
    for (const quint32 background : {0x767676u, 0x202040u, 0xFFFFC0u}) {
        memo.setBackground(QColor::fromRgb(background));
        EXPECT_EQ(tagColour(), markupColour(MarkupClass::Tag, background))
            << std::hex << background;
        EXPECT_EQ(backOf(memo, styleAt(memo, 0)), background);
    }
}

TEST_F(HighlightedEditorTest, ANewFontReachesEveryClassAndKeepsTheColours) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(15);
    font.setItalic(true);
    memo.setEditorFont(font, QColor(0x20, 0x30, 0x40));
    colourise(memo);
    for (const Sample& sample : samples) {
        const int style = styleAt(memo, page.indexOf(sample.startsWith));
        const std::vector<long> settings = settingsOf(memo, style);
        // The face is compared with that of the default style and not with a name, so the classes
        // only have to agree with the editor's font.
        EXPECT_EQ(settings[0], settingsOf(memo, Base::STYLE_DEFAULT)[0]) << sample.startsWith;
        // Scintilla gives fractional sizes in hundredths of a point, so 15 points read as 1500.
        EXPECT_EQ(settings[3], 1500) << sample.startsWith;
        EXPECT_EQ(settings[5], 1) << sample.startsWith << " is italic";
    }
    EXPECT_EQ(tagColour(), markupColour(MarkupClass::Tag, 0xFFFFFF));
    // The colour passed with the font applies to plain text only. Its three parts 20, 30 and 40
    // form 0x203040, while the tags above keep their palette colour.
    EXPECT_EQ(foreOf(memo, styleAt(memo, page.indexOf("plain"))), 0x203040u);
}

TEST_F(HighlightedEditorTest, ALoadedDocumentIsHighlightedToo) {
    // Highlighting was turned on before this text came in and is not turned on again.
    memo.replaceText("<b>bold</b>");
    colourise(memo);
    EXPECT_EQ(styleAt(memo, 0), QsciLexerHTML::Tag);
}

TEST_F(HighlightedEditorTest, ColoursTheStyleSheetsOfTheRowsShownAsTheyComeIntoView) {
    QByteArray filler;
    // Three thousand lines put the second sheet far outside a view 300 pixels high.
    for (int line = 0; line < 3000; ++line)
        filler += "<p>a paragraph</p>\r\n";
    const QByteArray text = styledPage + filler + styledPage;
    const qint64 lastSheet = styledPage.size() + filler.size();
    memo.replaceText(text);
    memo.resize(400, 300);
    memo.show();
    memo.grab();
    expectStyleSheetColoured(memo, 0, 0xFFFFFF);
    EXPECT_EQ(overlaidColourAt(memo, lastSheet + styledPage.indexOf("h1.title")), std::nullopt)
        << "a style sheet far below the rows shown waits until it shows";

    // Moving the caret to the end scrolls the second sheet into view, and the painting that
    // follows colours it.
    send(memo, Base::SCI_DOCUMENTEND);
    memo.grab();
    expectStyleSheetColoured(memo, lastSheet, 0xFFFFFF);

    // Typed text takes its colours at once.
    const qint64 typedAt = lastSheet + styledPage.indexOf("}\r\n</style");
    send(memo, Base::SCI_GOTOPOS, static_cast<unsigned long>(typedAt));
    // The length is given in bytes, and the text with its line feed has 14. "em" starts at the
    // insertion point and "top" five bytes after it, which are the two places read below.
    memo.SendScintilla(Base::SCI_ADDTEXT, 14UL, "em { top: 0 }\n");
    memo.grab();
    EXPECT_EQ(overlaidColourAt(memo, typedAt), markupColour(MarkupClass::CssSelector, 0xFFFFFF));
    EXPECT_EQ(overlaidColourAt(memo, typedAt + 5),
              markupColour(MarkupClass::CssProperty, 0xFFFFFF));
}

TEST_F(HighlightedEditorTest, AKeyTypedOutsideTheStyleSheetLeavesItsColouringAlone) {
    // Setting the colouring anew on every key made Scintilla lay out the text after it again.
    memo.replaceText(styledPage);
    memo.resize(400, 300);
    memo.show();
    memo.grab();
    int changes = 0;
    QObject::connect(&memo, &Base::SCN_MODIFIED, &memo, [&changes] { ++changes; });
    // The mask narrows the notifications to changes of indicators, so inserting the letter itself
    // is not counted.
    send(memo, Base::SCI_SETMODEVENTMASK, Base::SC_MOD_CHANGEINDICATOR);
    send(memo, Base::SCI_GOTOPOS, 0);
    QTest::keyClicks(&memo, "x");
    memo.grab();
    // Notifications stop before the results are read, which makes the count final.
    send(memo, Base::SCI_SETMODEVENTMASK, 0);
    EXPECT_EQ(changes, 0);
    // The letter typed at the start has moved the sheet by one byte, and its colours have moved
    // with it.
    expectStyleSheetColoured(memo, 1, 0xFFFFFF);
}

TEST_F(HighlightedEditorTest, ColoursTheStyleSheetShownWhenSwitchedOn) {
    // The fixture has turned highlighting on, so it is turned off to get a plain editor that is
    // already painted.
    memo.setMarkupHighlighting(false);
    memo.replaceText(styledPage);
    memo.show();
    memo.grab();
    // Neither the text nor the scroll position changes here, so switching on has to colour the
    // rows already shown by itself.
    memo.setMarkupHighlighting(true);
    QCoreApplication::processEvents();
    memo.grab();
    expectStyleSheetColoured(memo, 0, 0xFFFFFF);
}

TEST_F(HighlightedEditorTest, EveryTagOfTheAddMenuIsAKnownTag) {
    QByteArray fragments;
    // The three parts of each command are joined into one document, with a quotation mark and
    // "value" filled in where a line needs them. A tag added to the catalogue is covered without a
    // change here.
    for (const AddCommand& command : addCommands())
        for (const Fragment* part : {&command.opening, &command.group, &command.closing})
            for (const FragmentLine& line : *part)
                fragments += composeLine(line, "\"", "value") + "\r\n";
    memo.replaceText(fragments);
    colourise(memo);
    // The loop stops at the first unknown tag, because each further byte of it would fail as well.
    // The message shows up to 40 bytes from there, enough to recognise the fragment.
    for (qint64 position = 0; position < fragments.size(); ++position)
        ASSERT_NE(styleAt(memo, position), QsciLexerHTML::UnknownTag)
            << fragments.mid(position, 40).constData();
}

} // namespace
