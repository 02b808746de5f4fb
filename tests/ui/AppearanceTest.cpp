// The View menu's font, background and themes: what reaches the editor, and what the font and
// colour dialogs remember from one opening to the next.

#include "AppearanceDialogs.h"
#include "EditorAppearance.h"
#include "MemoWidget.h"
#include "ModalDriver.h"
#include "Pagequill.h"
#include "ThemeTable.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>

namespace {

// The editor's look as it draws its text, read back from its default style and the text style.
struct EditorLook {
    QByteArray face;
    // Scintilla's fractional size, so 14 points read as 1400.
    long hundredthsOfPoints;
    long weight;
    bool italic;
    bool underline;
    QColor text;
    QColor background;

    // Compares all seven fields, so a test can copy a look, alter the fields it expects to change
    // and prove with one comparison that the rest stayed the same.
    bool operator==(const EditorLook& other) const {
        return face == other.face && hundredthsOfPoints == other.hundredthsOfPoints &&
               weight == other.weight && italic == other.italic && underline == other.underline &&
               text == other.text && background == other.background;
    }
};

// Scintilla packs colours with red in the lowest byte, the reverse of QColor::rgb(). For example
// 0x1E140A gives red 10, green 20 and blue 30.
QColor fromScintillaColour(long colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

EditorLook lookOfStyle(const MemoWidget& memo, int style) {
    const auto styleNumber = static_cast<unsigned long>(style);
    // Zero-filled, so it reads as an empty name if nothing is written into it.
    char face[128] = {};
    memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, styleNumber, static_cast<void*>(face));
    return {
        face, memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, styleNumber),
        // The editor keeps the toolkit's weight, negated.
        std::abs(memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, styleNumber)),
        memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, styleNumber) != 0,
        memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETUNDERLINE, styleNumber) != 0,
        fromScintillaColour(memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, styleNumber)),
        fromScintillaColour(memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, styleNumber))};
}

// The look of the text, checked to be the look of the editor's default style too, so that it
// reaches every byte and the empty area alike.
EditorLook editorLook(const MemoWidget& memo) {
    // Style 0 is the one the text is drawn in. The comparison below does not stop the test, so
    // callers still get this look when the two styles differ.
    const EditorLook text = lookOfStyle(memo, 0);
    EXPECT_EQ(text, lookOfStyle(memo, QsciScintillaBase::STYLE_DEFAULT))
        << "the text style and the default style differ";
    return text;
}

QColor windowText() {
    return QApplication::palette().color(QPalette::WindowText);
}

// Names the family the machine really uses for a font. Comparing resolved names keeps the tests
// valid where a requested font is substituted.
QString resolvedFamily(const QFont& font) {
    return QFontInfo(font).family();
}

const Theme& themeNamed(const char* itemName) {
    for (const Theme& theme : themes()) {
        // Wrapping one side in a QByteArray compares the characters. Two plain char pointers would
        // be compared by address.
        if (QByteArray(theme.itemName) == itemName)
            return theme;
    }
    // There is no theme to return a reference to, so a mistyped name ends the test with an
    // exception.
    throw std::logic_error("no such theme");
}

// Answers the dialogs from a script, recording what each opened on. An empty answer cancels.
class ScriptedDialogs : public AppearanceDialogs {
public:
    std::optional<FontChoice> chooseFont(const FontChoice& initial, QWidget*) override {
        // Recorded before the answer is taken, so a cancelled opening is logged as well.
        fontsOpenedOn.push_back(initial);
        return next(fontAnswers);
    }
    std::optional<QColor> chooseColour(const QColor& initial, QWidget*) override {
        coloursOpenedOn.push_back(initial);
        return next(colourAnswers);
    }

    // Answers are used up from the front, one per opening. The two dialogs have separate queues,
    // so a test need not care how their openings interleave.
    std::deque<std::optional<FontChoice>> fontAnswers;
    std::deque<std::optional<QColor>> colourAnswers;
    std::vector<FontChoice> fontsOpenedOn;
    std::vector<QColor> coloursOpenedOn;

private:
    template <typename T> static std::optional<T> next(std::deque<std::optional<T>>& answers) {
        // A queue that has run out also cancels. Tests use this to open a dialog just to see which
        // values it starts from.
        if (answers.empty())
            return std::nullopt;
        std::optional<T> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class AppearanceTest : public testing::Test {
protected:
    void SetUp() override {
        // Sized in pixels and without bold, italic or underline, so that it differs from
        // chosenFont() in each of these.
        QFont startFont(QStringLiteral("MS Sans Serif"));
        startFont.setPixelSize(12);
        appearance.applyStartLook(startFont);
    }

    static QFont chosenFont() {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPointSize(14);
        font.setBold(true);
        font.setItalic(true);
        font.setUnderline(true);
        return font;
    }

    // A colour picked in the font dialog.
    static QColor pickedColour() { return QColor(200, 40, 90); }

    // The memo and the dialogs are declared before the appearance object that is built from them,
    // so they exist before it and outlive it.
    MemoWidget memo;
    ScriptedDialogs dialogs;
    EditorAppearance appearance{memo, dialogs};
};

TEST_F(AppearanceTest, EditorStartsWithThePagesFontOnTheWindowColour) {
    const EditorLook look = editorLook(memo);
    // 12 pixels are 9 points at 96 pixels per inch.
    EXPECT_EQ(look.hundredthsOfPoints, 12 * 72 * 100 / memo.logicalDpiY());
    EXPECT_EQ(look.text, windowText());
    EXPECT_EQ(look.background, QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(memo.color(), windowText());
}

TEST_F(AppearanceTest, FirstOpeningsShowTheDialogsOwnValuesNotTheEditors) {
    // Makes the editor's background differ from the black expected below, so a dialog that copied
    // the editor's colour would be caught. No answers are queued, so both openings are cancelled.
    appearance.applyTheme(themeNamed("N4")); // a white background
    appearance.chooseFont(nullptr);
    appearance.chooseBackground(nullptr);

    ASSERT_EQ(dialogs.fontsOpenedOn.size(), 1u);
    const QFont& font = dialogs.fontsOpenedOn[0].font;
    EXPECT_EQ(resolvedFamily(font), resolvedFamily(QFont(QStringLiteral("MS Sans Serif"))));
    // The editor's start font is 12 pixels, or 9 points at 96 pixels per inch, so 8 cannot have
    // come from it.
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_FALSE(font.bold() || font.italic() || font.underline() || font.strikeOut());
    EXPECT_EQ(dialogs.fontsOpenedOn[0].colour, windowText());
    ASSERT_EQ(dialogs.coloursOpenedOn.size(), 1u);
    EXPECT_EQ(dialogs.coloursOpenedOn[0], QColor(Qt::black));
}

TEST_F(AppearanceTest, CancelChangesNeitherTheEditorNorTheDialogsValues) {
    // The first opening is confirmed and the second is cancelled by the explicit empty answer. The
    // third finds an empty queue and is cancelled too.
    dialogs.fontAnswers = {FontChoice{chosenFont(), pickedColour()}, std::nullopt};
    dialogs.colourAnswers = {QColor(10, 20, 30), std::nullopt};
    appearance.chooseFont(nullptr);
    appearance.chooseBackground(nullptr);
    const EditorLook before = editorLook(memo);

    appearance.chooseFont(nullptr);
    appearance.chooseBackground(nullptr);
    // What the cancelled second opening left behind can be seen only by opening the dialogs once
    // more, which is why the checks below look at index 2.
    appearance.chooseFont(nullptr);
    appearance.chooseBackground(nullptr);

    EXPECT_EQ(editorLook(memo), before);
    ASSERT_EQ(dialogs.fontsOpenedOn.size(), 3u);
    EXPECT_EQ(dialogs.fontsOpenedOn[2], (FontChoice{chosenFont(), pickedColour()}));
    ASSERT_EQ(dialogs.coloursOpenedOn.size(), 3u);
    EXPECT_EQ(dialogs.coloursOpenedOn[2], QColor(10, 20, 30));
}

TEST_F(AppearanceTest, AConfirmedFontBecomesTheEditorsWholeFontInTheDialogsColour) {
    // Gives the editor colours that differ from the dialog's, so the test can tell which of them
    // the confirmed font replaces.
    appearance.applyTheme(themeNamed("N5")); // lime on black
    dialogs.fontAnswers = {FontChoice{chosenFont(), pickedColour()}};
    appearance.chooseFont(nullptr);

    const EditorLook look = editorLook(memo);
    EXPECT_EQ(look.face, resolvedFamily(chosenFont()).toLatin1());
    EXPECT_EQ(look.hundredthsOfPoints, 1400);
    EXPECT_EQ(look.weight, QFont::Bold);
    EXPECT_TRUE(look.italic);
    EXPECT_TRUE(look.underline);
    EXPECT_EQ(look.text, pickedColour()) << "the dialog's colour replaces the theme's";
    EXPECT_EQ(look.background, QColor(Qt::black)) << "the theme's background stays";

    // No answer is left, so this opening is cancelled and merely shows what the dialog remembered.
    appearance.chooseFont(nullptr);
    ASSERT_EQ(dialogs.fontsOpenedOn.size(), 2u);
    EXPECT_EQ(dialogs.fontsOpenedOn[1], (FontChoice{chosenFont(), pickedColour()}));
}

TEST_F(AppearanceTest, AThemeAfterAFontChangesOnlyTheColours) {
    // The font is confirmed with the plain window text colour. After the theme turns the text
    // yellow, the dialog has to open on this colour again.
    dialogs.fontAnswers = {FontChoice{chosenFont(), windowText()}};
    appearance.chooseFont(nullptr);
    const EditorLook withFont = editorLook(memo);

    appearance.applyTheme(themeNamed("N6"));

    // Starts from the look with the chosen font, so the comparison fails if the theme touches the
    // face, size, weight, italic or underline.
    EditorLook expected = withFont;
    expected.text = QColor(255, 255, 0);
    expected.background = QColor(0, 0, 255);
    EXPECT_EQ(editorLook(memo), expected);

    // The dialogs open again on their own values, not on the theme's colours.
    appearance.chooseFont(nullptr);
    appearance.chooseBackground(nullptr);
    ASSERT_EQ(dialogs.fontsOpenedOn.size(), 2u);
    EXPECT_EQ(dialogs.fontsOpenedOn[1], (FontChoice{chosenFont(), windowText()}));
    ASSERT_EQ(dialogs.coloursOpenedOn.size(), 1u);
    EXPECT_EQ(dialogs.coloursOpenedOn[0], QColor(Qt::black));
}

TEST_F(AppearanceTest, AConfirmedBackgroundIsRememberedAcrossThemes) {
    dialogs.colourAnswers = {QColor(10, 20, 30)};
    const EditorLook before = editorLook(memo);
    appearance.chooseBackground(nullptr);

    EditorLook expected = before;
    expected.background = QColor(10, 20, 30);
    EXPECT_EQ(editorLook(memo), expected) << "only the background changes";

    // Replaces the chosen background in the editor with the theme's. The next opening can then
    // show (10, 20, 30) only if the choice is kept apart from the editor's current colour.
    appearance.applyTheme(themeNamed("N8"));
    appearance.chooseBackground(nullptr); // cancelled
    ASSERT_EQ(dialogs.coloursOpenedOn.size(), 2u);
    EXPECT_EQ(dialogs.coloursOpenedOn[1], QColor(10, 20, 30));
    // The remembered colour was offered but not confirmed, so the editor keeps the theme's
    // background.
    EXPECT_EQ(editorLook(memo).background, QColor(166, 202, 240));
}

// Runs `open`, which opens a modal dialog, and hands that dialog to `answer`. A dialog still
// open afterwards is closed, so a failing check never leaves the test waiting.
template <typename Dialog>
void answerModal(const char* what, const std::function<void()>& open,
                 const std::function<void(Dialog&)>& answer) {
    SCOPED_TRACE(what);
    // The dialog type cannot be deduced from a lambda, so callers name it. The cast gives null for
    // any other window, which is reported as a failure and still closed below, so that `open` can
    // return.
    withAnswers({[&](QWidget* modal) {
                    if (auto* dialog = qobject_cast<Dialog*>(modal))
                        answer(*dialog);
                    else
                        ADD_FAILURE() << what << " opened no dialog of the expected kind";
                    if (modal->isVisible())
                        modal->close();
                }},
                open);
}

// The toolkit keeps one list of custom colours for the whole program, and it outlives each dialog.
// Tests therefore compare it before and after instead of expecting fixed contents.
std::vector<QColor> customColours() {
    std::vector<QColor> colours;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        colours.push_back(QColorDialog::customColor(i));
    return colours;
}

// Adds the colour dialog's current colour to its custom colours, as the user does.
void addToCustomColours(QColorDialog& dialog) {
    // The button is found by a word of its caption, so this relies on the toolkit's own dialog
    // with English texts. The function leaves at the first match, and the failure below is reached
    // only when there is none.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text().contains(QStringLiteral("Custom"))) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "the colour dialog has no button that adds a custom colour";
}

TEST(ColourDialogTest, AddedCustomColoursStayOnlyWhenTheChoiceIsConfirmed) {
    // Each case adds a different colour, so the confirmed one cannot pass on a colour left over
    // from the cancelled one.
    const struct {
        const char* answer;
        bool confirmed;
        QColor added;
    } cases[] = {
        {"cancelled", false, QColor(11, 22, 33)},
        {"confirmed", true, QColor(44, 55, 66)},
    };
    StandardAppearanceDialogs dialogs;
    for (const auto& answer : cases) {
        SCOPED_TRACE(answer.answer);
        const std::vector<QColor> before = customColours();
        answerModal<QColorDialog>(
            "the colour dialog", [&] { dialogs.chooseColour(Qt::black, nullptr); },
            [&](QColorDialog& dialog) {
                dialog.setCurrentColor(answer.added);
                addToCustomColours(dialog);
                // Shows that the list has already changed while the dialog is open. The cancelled
                // case can then pass only if the earlier list is put back.
                EXPECT_NE(customColours(), before) << "the toolkit keeps an added colour at once";
                answer.confirmed ? dialog.accept() : dialog.reject();
            });
        const std::vector<QColor> after = customColours();
        if (answer.confirmed)
            EXPECT_NE(std::find(after.begin(), after.end(), answer.added), after.end());
        else
            EXPECT_EQ(after, before);
    }
}

// The main window, with the toolkit's own dialogs answered from a timer.
class ViewMenuTest : public testing::Test {
protected:
    QAction* item(const char* name) {
        auto* action = form.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }

    // Finds the editor inside the window by its object name, so the view menu tests read the
    // widget that the menu commands really act on.
    MemoWidget& memo() { return *form.findChild<MemoWidget*>(QStringLiteral("Memo1")); }

    // Triggers `itemName` and hands the dialog it opens to `answer`, which must close it.
    template <typename Dialog>
    void answerDialog(const char* itemName, const std::function<void(Dialog&)>& answer) {
        // The item is looked up when the opening starts, and trigger() returns only after the
        // modal dialog has closed, so callers can check the editor straight afterwards.
        answerModal<Dialog>(
            itemName, [&] { item(itemName)->trigger(); }, answer);
    }

    TForm1 form;
};

TEST_F(ViewMenuTest, EveryThemeItemSetsItsColoursInTheEditor) {
    for (const Theme& theme : themes()) {
        SCOPED_TRACE(theme.caption);
        QAction* themeItem = item(theme.itemName);
        ASSERT_NE(themeItem, nullptr);
        EXPECT_EQ(themeItem->text(), QString::fromLatin1(theme.caption));
        themeItem->trigger();
        const EditorLook look = editorLook(memo());
        // rgb() carries the alpha in its top byte, and the mask leaves red, green and blue in that
        // order. QColor(166, 202, 240) gives 0xFFA6CAF0 and compares as 0xA6CAF0.
        EXPECT_EQ(look.background.rgb() & 0xFFFFFF, theme.background);
        EXPECT_EQ(look.text.rgb() & 0xFFFFFF, theme.text);
        // The widget's own paper and text colours have to agree with the styles just read from
        // Scintilla, so neither may be set without the other.
        EXPECT_EQ(memo().paper(), look.background);
        EXPECT_EQ(memo().color(), look.text);
    }
}

TEST_F(ViewMenuTest, FontDialogOpensOnItsOwnFontAndCancelChangesNothing) {
    const EditorLook before = editorLook(memo());
    answerDialog<QFontDialog>("Font1", [](QFontDialog& dialog) {
        EXPECT_EQ(resolvedFamily(dialog.currentFont()),
                  resolvedFamily(QFont(QStringLiteral("MS Sans Serif"))));
        EXPECT_EQ(dialog.currentFont().pointSize(), 8);
        dialog.reject();
    });
    EXPECT_EQ(editorLook(memo()), before);
}

TEST_F(ViewMenuTest, FontDialogsChoiceReachesTheEditor) {
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(13);
    answerDialog<QFontDialog>("Font1", [&](QFontDialog& dialog) {
        dialog.setCurrentFont(chosen);
        dialog.accept();
    });
    const EditorLook look = editorLook(memo());
    EXPECT_EQ(look.face, "DejaVu Serif");
    // The dialog's 13 points, in hundredths.
    EXPECT_EQ(look.hundredthsOfPoints, 1300);
}

TEST_F(ViewMenuTest, ColourDialogOpensOnBlackAndItsChoiceBecomesTheBackground) {
    // Taken before the first opening and used twice: the cancelled dialog has to leave this look
    // as it was, and the confirmed one may change nothing in it but the background.
    const EditorLook before = editorLook(memo());
    answerDialog<QColorDialog>("color1", [](QColorDialog& dialog) {
        EXPECT_EQ(dialog.currentColor(), QColor(Qt::black));
        dialog.reject();
    });
    EXPECT_EQ(editorLook(memo()), before);

    answerDialog<QColorDialog>("color1", [](QColorDialog& dialog) {
        dialog.setCurrentColor(QColor(200, 100, 50));
        dialog.accept();
    });
    EditorLook expected = before;
    expected.background = QColor(200, 100, 50);
    EXPECT_EQ(editorLook(memo()), expected);
}

// The font dialog's colour button.
QPushButton* colourButton(QFontDialog& dialog) {
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("colourButton"));
    EXPECT_NE(button, nullptr) << "the font dialog has no colour button";
    return button;
}

// Clicks the font dialog's colour button and hands the colour dialog it opens to `answer`.
void answerColourButton(QFontDialog& dialog, const std::function<void(QColorDialog&)>& answer) {
    // Runs while the font dialog is itself being answered, so one answerModal is nested in
    // another: click() returns when the colour dialog has closed, and the font dialog stays open.
    if (QPushButton* button = colourButton(dialog))
        answerModal<QColorDialog>(
            "the colour button", [button] { button->click(); }, answer);
}

// The colour the font dialog offers: the one its colour dialog opens on, and its swatch.
QColor offeredColour(QFontDialog& dialog) {
    QColor offered;
    // The answer only reads the colour. answerModal then closes the colour dialog without
    // accepting it, so asking for the offered colour does not change it.
    answerColourButton(dialog, [&](QColorDialog& colours) { offered = colours.currentColor(); });
    if (QPushButton* button = colourButton(dialog)) {
        // The centre is taken from the image's own size, which can exceed 16 pixels on a
        // high-density screen. For a 16 by 16 image it is the pixel (7, 7).
        const QImage swatch = button->icon().pixmap(16, 16).toImage();
        EXPECT_EQ(swatch.pixelColor(swatch.rect().center()), offered) << "the swatch";
    }
    return offered;
}

// A colour picked in the font dialog, which is then confirmed (true) or cancelled (false).
class FontDialogColourTest : public ViewMenuTest, public testing::WithParamInterface<bool> {};

TEST_P(FontDialogColourTest, APickedColourCountsOnlyWhenTheFontDialogIsConfirmed) {
    const bool confirmed = GetParam();
    const QColor picked(200, 40, 90);
    // Makes the editor's text colour differ from both the window text and the picked colour, so a
    // dialog that opened on the editor's colour would be noticed.
    item("N5")->trigger(); // lime on black
    const EditorLook before = editorLook(memo());

    answerDialog<QFontDialog>("Font1", [&](QFontDialog& dialog) {
        EXPECT_EQ(offeredColour(dialog), windowText());
        answerColourButton(dialog, [&](QColorDialog& colours) {
            colours.setCurrentColor(picked);
            colours.accept();
        });
        // Opens the colour dialog again before the font dialog is answered: the pick has to show
        // there and in the swatch even when it is about to be cancelled.
        EXPECT_EQ(offeredColour(dialog), picked) << "within the same opening";
        confirmed ? dialog.accept() : dialog.reject();
    });

    const EditorLook look = editorLook(memo());
    if (confirmed) {
        EXPECT_EQ(look.text, picked);
        EXPECT_EQ(look.background, before.background) << "the theme's background stays";
    } else {
        // Compares the whole look, so a cancelled dialog may not leave its font behind any more
        // than its colour.
        EXPECT_EQ(look, before);
    }
    answerDialog<QFontDialog>("Font1", [&](QFontDialog& dialog) {
        // A second font dialog shows what was remembered: the pick after confirming, the plain
        // window text after cancelling. offeredColour() leaves the font dialog open, and
        // answerModal closes it.
        EXPECT_EQ(offeredColour(dialog), confirmed ? picked : windowText());
    });
}

INSTANTIATE_TEST_SUITE_P(ConfirmedOrCancelled, FontDialogColourTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Becomes the last part of the test's name, so it has to differ
                             // between the two values and contain no spaces or punctuation.
                             return info.param ? "Confirmed" : "Cancelled";
                         });

} // namespace
