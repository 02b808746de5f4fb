// The Search menu: its keys in the focused editor, the find bar (incremental find with its
// options, the count, wrap-around, replace), Go to line, and the line numbers of the View menu.

#include "GoToLine.h"
#include "MainWindowFixture.h"
#include "MarkupPalette.h"
#include "ModalDriver.h"
#include "ScintillaColour.h"
#include "ThemeTable.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using Sci = QsciScintillaBase;

// Works the Search menu, the find bar and the editor with real key presses, starting each test
// with the items enabled and the focus in the editor. setText and select prepare the document,
// find opens the bar and types into it, and selection, label and expectCount read back the
// outcome. Positions are byte offsets into UTF-8 text: an é takes two, and so does a CR LF.
class SearchCommandsTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The items start out disabled, and a disabled action does not answer its shortcut.
        for (const char* name : kSearchItems)
            item(name)->setEnabled(true); // as a document enables them
        focusEditor();
    }

    // Leaves the caret at the start, so a search that follows begins at the first byte unless the
    // test moves the caret.
    void setText(const QByteArray& text) {
        memo()->replaceText(text);
        select(0, 0);
    }
    // Equal arguments place the caret without selecting anything.
    void select(long anchor, long caret) { memo()->SendScintilla(Sci::SCI_SETSEL, anchor, caret); }
    // Gives the lower end first whichever way the selection was made: select(9, 3) reads back as 3
    // and 9.
    std::pair<long, long> selection() {
        return {memo()->SendScintilla(Sci::SCI_GETSELECTIONSTART),
                memo()->SendScintilla(Sci::SCI_GETSELECTIONEND)};
    }
    QByteArray text() { return memo()->documentText().toByteArray(); }

    QLineEdit* field(const char* name) {
        return form1.findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QLineEdit* findField() { return field("FindField"); }
    QString label(const char* name) {
        return form1.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    QToolButton* button(const char* name) {
        return form1.findChild<QToolButton*>(QString::fromLatin1(name));
    }
    QWidget* findBar() { return form1.findChild<QWidget*>(QStringLiteral("FindBar1")); }

    // Opens the find bar with Ctrl+Shift+F in the editor and types `search` into its field.
    void find(const QString& search) {
        QTest::keyClick(memo(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(findField()->hasFocus());
        // The field may already hold an earlier search or the editor's selection; typing must
        // replace it, not add to it.
        findField()->selectAll();
        QTest::keyClicks(findField(), search);
    }
    // The count arrives some time after the search, so this polls the label instead of reading it
    // once.
    void expectCount(const QString& count) { QTRY_COMPARE(label("MatchCount"), count); }

    static constexpr const char* kSearchItems[] = {"Find1", "FindNext1", "FindPrevious1",
                                                   "Replace1", "GoToLine1"};
};

TEST_F(SearchCommandsTest, TheSearchMenuStandsBetweenViewAndAddWithItsKeys) {
    QStringList captions;
    for (QAction* menu : form1.menuBar()->actions())
        captions << menu->text();
    EXPECT_EQ(captions, QStringList({"File", "View", "Search", "  Add  ", "Help"}));
    const auto* search = form1.findChild<QMenu*>(QStringLiteral("Search1"));
    QStringList items;
    for (QAction* action : search->actions())
        items << action->text() + " " + action->shortcut().toString();
    // Each entry is the caption, a space and the shortcut in Qt's portable spelling, so order,
    // captions and keys are checked in one comparison.
    EXPECT_EQ(items,
              QStringList({"Find… Ctrl+Shift+F", "Find next Ctrl+G", "Find previous Ctrl+Shift+G",
                           "Replace… Ctrl+H", "Go to line… Ctrl+J", "Next problem F8",
                           "Previous problem Shift+F8"}));
    // No other item of the window owns one of these keys.
    for (QAction* action : form1.findChildren<QAction*>()) {
        // Leaves out the menu's own action and its items, which would otherwise be compared with
        // themselves.
        if (action->menu() == search || search->actions().contains(action))
            continue;
        // Two enabled actions with the same key make it ambiguous in Qt, and neither is triggered.
        // The comparison relies on each Search item having a key, as the list above requires: an
        // item without one would equal every action that has none.
        for (QAction* searchItem : search->actions())
            EXPECT_NE(action->shortcut(), searchItem->shortcut())
                << action->objectName().toStdString();
    }
}

// Uses a bare window because the fixture's SetUp enables these very items.
TEST(SearchMenuAtStart, ItsItemsWaitForADocument) {
    TForm1 form1;
    for (const char* name : {"Find1", "FindNext1", "FindPrevious1", "Replace1", "GoToLine1"})
        EXPECT_FALSE(form1.findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;
}

// One shortcut and the item it must trigger; itemName also becomes the test's name, so it must be
// unique and made of letters and digits.
struct KeyCase {
    const char* itemName;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class SearchKeysTest : public SearchCommandsTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(SearchKeysTest, EachKeyRunsItsItemNotTheEditorsCommand) {
    setText("one two\r\nthree");
    QSignalSpy triggered(item(GetParam().itemName), &QAction::triggered);
    // Go to line asks in a box: close it at once.
    ModalAnswers closeAnyBox({[](QWidget* box) { box->close(); }});
    memo()->setFocus();
    QTest::keyClick(memo(), GetParam().key, GetParam().modifiers);
    // Exactly one: none would mean the editor kept the key, two that both the menu and another
    // route ran the item.
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(text(), "one two\r\nthree") << "the editor's own command did not run";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SearchKeysTest,
    testing::Values(KeyCase{"Find1", Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier},
                    KeyCase{"FindNext1", Qt::Key_G, Qt::ControlModifier},
                    KeyCase{"FindPrevious1", Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier},
                    KeyCase{"Replace1", Qt::Key_H, Qt::ControlModifier},
                    KeyCase{"GoToLine1", Qt::Key_J, Qt::ControlModifier}),
    [](const auto& info) { return std::string(info.param.itemName); });

// A document, a search typed with the caret at its start, and the byte range that must end up
// selected.
struct FindCase {
    const char* what;
    QByteArray text;
    const char* option; // the option button to check, or none
    QString search;
    std::pair<long, long> found;
};

class IncrementalFindTest : public SearchCommandsTest,
                            public testing::WithParamInterface<FindCase> {};

TEST_P(IncrementalFindTest, TypingSelectsTheFirstMatchFromTheCaret) {
    const FindCase& c = GetParam();
    setText(c.text);
    QTest::keyClick(memo(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    // Set before the typing, so that each keystroke already searches with the option on.
    if (c.option)
        button(c.option)->click();
    // Keys arrive one at a time, so "(b)\d+" passes through unfinished expressions such as "(".
    // The selection must be right after the last key, whatever the earlier ones did.
    QTest::keyClicks(findField(), c.search);
    EXPECT_EQ(selection(), c.found) << c.what;
}

// In "x <DIV> <div>" the capitals stand at 3 to 6 and the small letters at 9 to 12, so matching
// case skips the first. In "inside in" the whole word starts at 7. The CR LF case runs from the
// ">" at 2 over bytes 3 and 4 to the end of "<" at 6. The last case finds "é" for "É", and its
// match is two bytes long, 1 to 3.
INSTANTIATE_TEST_SUITE_P(
    Options, IncrementalFindTest,
    testing::Values(
        FindCase{"any case", "x <DIV> <div>", nullptr, "div", {3, 6}},
        FindCase{"match case", "x <DIV> <div>", "MatchCase", "div", {9, 12}},
        FindCase{"whole words", "inside in", "WholeWords", "in", {7, 9}},
        FindCase{
            "regular expression with a group", "a1 b22", "RegularExpression", "(b)\\d+", {3, 6}},
        FindCase{"across a CR LF", "<p>\r\n<br>", "RegularExpression", ">\\r\\n<", {2, 6}},
        FindCase{"beyond ASCII", "aé é", nullptr, "É", {1, 3}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(SearchCommandsTest, FindNextGoesRoundTheEndAndCountsTheMatches) {
    setText("ab ab ab");
    // Inside the second "ab", which starts at 3, so the first match from the caret is the third,
    // at 6.
    select(4, 4);
    find("ab");
    EXPECT_EQ(selection(), std::make_pair(6L, 8L));
    expectCount("3 of 3");
    // Sent to the field and not the editor: the menu keys must work from the find bar too.
    QTest::keyClick(findField(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(selection(), std::make_pair(0L, 2L));
    EXPECT_EQ(label("FindNote"), "wrapped");
    expectCount("1 of 3");
    // Going back from the first match wraps the other way, to the last one.
    QTest::keyClick(findField(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(selection(), std::make_pair(6L, 8L));
    EXPECT_EQ(label("FindNote"), "wrapped");
    // Return in the field acts as Find next, here wrapping to the start again.
    QTest::keyClick(findField(), Qt::Key_Return);
    EXPECT_EQ(selection(), std::make_pair(0L, 2L));
    findField()->selectAll();
    QTest::keyClicks(findField(), "zz");
    expectCount("No results");
}

TEST_F(SearchCommandsTest, ALargePageShowsItsCountOnceCountedAndAfterEdits) {
    QByteArray page = "<p>needle</p>\r\n";
    // Three megabytes between the first match and the other two keep the count running long enough
    // for the next check to see the "…".
    page += QByteArray(3 * 1024 * 1024, 'x') + "\r\nneedle needle";
    setText(page);
    find("needle");
    EXPECT_EQ(label("MatchCount"), "…") << "while the count runs";
    expectCount("1 of 3");
    memo()->setFocus();
    // Ctrl+End leaves the match, and typing adds a fourth. The caret then stands on no match, so
    // the bar shows "?" for its number but still the new total.
    QTest::keyClick(memo(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo(), " needle");
    expectCount("? of 4");
}

TEST_F(SearchCommandsTest, MatchesOnTheRowsShownAreOutlinedInAVisibleColour) {
    QByteArray page;
    for (int line = 0; line < 2000; ++line)
        page += "<div>line</div>\r\n";
    setText(page);
    find("div");
    // Tells whether the match outline, kept in indicator 12 above Scintilla's first container
    // indicator, covers the byte at a position.
    const auto outlined = [&](long position) {
        return memo()->SendScintilla(Sci::SCI_INDICATORVALUEAT, Sci::INDIC_CONTAINER + 12,
                                     position) != 0;
    };
    // Outlines appear after the search, hence the wait. Each line has 17 bytes with "div" at 1 to
    // 4 and 11 to 14, so 1 and 12 lie in matches and 5 in the word between.
    QTRY_VERIFY(outlined(1));
    EXPECT_TRUE(outlined(12));
    EXPECT_FALSE(outlined(5)) << "between matches";
    // Five bytes before the end lies inside the closing "div" of the last line: a real match, left
    // without outline only because its row is not shown.
    EXPECT_FALSE(outlined(page.size() - 5)) << "far below the rows shown";
    for (const Theme& theme : themes()) {
        item(theme.itemName)->trigger();
        // Scintilla keeps red in the lowest byte, so red and blue change places before the
        // contrast is worked out.
        const auto background = static_cast<quint32>(
            swapRedAndBlue(memo()->SendScintilla(Sci::SCI_STYLEGETBACK, Sci::STYLE_DEFAULT)));
        const auto outline = static_cast<quint32>(swapRedAndBlue(
            memo()->SendScintilla(Sci::SCI_INDICGETFORE, Sci::INDIC_CONTAINER + 12)));
        EXPECT_GE(contrastRatio(outline, background), 3.0) << theme.caption;
    }
}

TEST_F(SearchCommandsTest, AnInvalidExpressionTurnsTheFieldRedAndSaysWhy) {
    setText("a(b");
    // Puts the caret before the bracket, so that an unchanged selection can be told from a jump to
    // the start.
    select(1, 1);
    QTest::keyClick(memo(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    button("RegularExpression")->click();
    QTest::keyClicks(findField(), "(b");
    EXPECT_FALSE(findField()->styleSheet().isEmpty());
    // Characters count from 1, so 3 is the place just past the two-character expression, where the
    // parenthesis was expected.
    EXPECT_EQ(label("FindNote"), "missing closing parenthesis at character 3");
    EXPECT_EQ(selection(), std::make_pair(1L, 1L)) << "nothing else happens";
    findField()->selectAll();
    // The escaped bracket is valid, which must clear the red and find "(b" at 1 to 3.
    QTest::keyClicks(findField(), "\\(b");
    EXPECT_TRUE(findField()->styleSheet().isEmpty());
    EXPECT_EQ(selection(), std::make_pair(1L, 3L));
}

// A screen reader asking for the word at the start of a search such as "<p" gets its answer:
// the toolkit's own interface of a line edit never returned.
TEST_F(SearchCommandsTest, ScreenReadersReadASearchThatStartsWithATag) {
    // Opens the bar with Replace, as the test reads both the search and the replacement field.
    QTest::keyClick(memo(), Qt::Key_H, Qt::ControlModifier);
    for (const char* name : {"FindField", "ReplaceField"}) {
        QLineEdit* edit = field(name);
        edit->setText(QStringLiteral("<p class"));
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(edit)->textInterface();
        // Stops here if there is no text interface, since the next lines call through it.
        ASSERT_TRUE(text) << name;
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->textAtOffset(0, QAccessible::WordBoundary, &start, &end), "<") << name;
        // The end is exclusive: the bracket alone, from 0 to 1.
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 1)) << name;
    }
}

TEST_F(SearchCommandsTest, ASelectionOnOneLineBecomesTheSearchText) {
    setText("alpha beta\r\ngamma");
    select(6, 10);
    QTest::keyClick(memo(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(findField()->text(), "beta");
    // Taken over and selected, so that typing at once replaces it.
    EXPECT_EQ(findField()->selectedText(), "beta");
    QTest::keyClick(findField(), Qt::Key_Escape);
    // "beta", the CR LF and "ga": a range over two lines, which must leave the earlier search in
    // the field.
    select(6, 14);
    QTest::keyClick(memo(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(findField()->text(), "beta") << "a selection across lines is not taken";
}

TEST_F(SearchCommandsTest, EscapeClosesTheBarAndGivesTheEditorTheTextFound) {
    setText("one two");
    find("two");
    QTest::keyClick(findField(), Qt::Key_Escape);
    EXPECT_FALSE(findBar()->isVisible());
    EXPECT_TRUE(memo()->hasFocus());
    // The match stays selected after closing, ready to be typed over or copied in the editor.
    EXPECT_EQ(selection(), std::make_pair(4L, 7L));
}

TEST_F(SearchCommandsTest, FindNextAfterClosingShowsTheBarAgainWithItsSearch) {
    setText("one two two");
    find("two");
    QTest::keyClick(findField(), Qt::Key_Escape);
    // Pressed in the editor with the bar closed. The first "two", at 4, is still selected, so the
    // next one is at 8.
    QTest::keyClick(memo(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(findBar()->isVisible());
    EXPECT_EQ(findField()->text(), "two");
    EXPECT_EQ(selection(), std::make_pair(8L, 11L));
    EXPECT_TRUE(memo()->hasFocus()) << "the typing goes on in the editor";
}

TEST_F(SearchCommandsTest, ReplaceAllIsOneUndoStepAndKeepsTheCaret) {
    setText("<div>a</div>\r\n<p>b</p>\r\n<div>c</div>");
    select(16, 16); // in the <p> line
    QTest::keyClick(memo(), Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(findField(), "div");
    QTest::keyClicks(field("ReplaceField"), "section");
    // Typing the search moved the selection to a match, so the caret is put back before replacing.
    select(16, 16);
    form1.findChild<QPushButton*>(QStringLiteral("ReplaceAll"))->click();
    EXPECT_EQ(text(), "<section>a</section>\r\n<p>b</p>\r\n<section>c</section>");
    // Opening and closing tags both count: two pairs make four.
    EXPECT_EQ(label("FindNote"), "Replaced 4");
    // "section" is four bytes longer than "div" and two matches lie before the caret, so 16
    // becomes 16 + 2 * 4 = 24.
    EXPECT_EQ(selection(), std::make_pair(24L, 24L)) << "moved by the two replacements before it";
    memo()->setFocus();
    // A single undo must bring back all four replacements at once.
    QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "<div>a</div>\r\n<p>b</p>\r\n<div>c</div>");
    EXPECT_EQ(memo()->SendScintilla(Sci::SCI_GETWRAPMODE), Sci::SC_WRAP_WHITESPACE)
        << "undone with wrapping off, which then comes back";
    memo()->redo();
    EXPECT_EQ(text(), "<section>a</section>\r\n<p>b</p>\r\n<section>c</section>");
}

TEST_F(SearchCommandsTest, ReplaceInsertsGroupsAndStaysInTheSelection) {
    setText("a=1 b=2 c=3");
    QTest::keyClick(memo(), Qt::Key_H, Qt::ControlModifier);
    button("RegularExpression")->click();
    QTest::keyClicks(findField(), "(\\w)=(\\d)");
    // Groups may be written with a backslash or a dollar sign; both are used here, so "a=1"
    // becomes "1:a".
    QTest::keyClicks(field("ReplaceField"), "\\2:$1");
    form1.findChild<QPushButton*>(QStringLiteral("ReplaceOne"))->click();
    EXPECT_EQ(text(), "1:a b=2 c=3");
    EXPECT_EQ(selection(), std::make_pair(4L, 7L)) << "the next match is selected";
    // Covers "b=2 c=3". The replacements are as long as what they replace, so the selection still
    // reads 4 to 11 afterwards.
    select(4, 11);
    form1.findChild<QCheckBox*>(QStringLiteral("InSelection"))->setChecked(true);
    form1.findChild<QPushButton*>(QStringLiteral("ReplaceAll"))->click();
    EXPECT_EQ(text(), "1:a 2:b 3:c");
    EXPECT_EQ(selection(), std::make_pair(4L, 11L));
    select(0, 0);
    form1.findChild<QPushButton*>(QStringLiteral("ReplaceAll"))->click();
    // No "=" is left and the selection is empty; the note must still report the zero.
    EXPECT_EQ(label("FindNote"), "Replaced 0");
}

// A place given as line and column, both counted from 1, and the byte offset where the caret must
// land.
struct LineCase {
    const char* what;
    LinePlace place;
    long caret;
};

class GoToLineTest : public SearchCommandsTest, public testing::WithParamInterface<LineCase> {};

TEST_P(GoToLineTest, PutsTheCaretAtTheLine) {
    setText("first\r\nsecond\r\nthird");
    // Starts with a selection over two lines, which the move must collapse to a bare caret.
    select(3, 9);
    moveCaretTo(*memo(), GetParam().place);
    EXPECT_EQ(selection(), std::make_pair(GetParam().caret, GetParam().caret)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Places, GoToLineTest,
                         testing::Values(LineCase{"first", {1, 1}, 0}, LineCase{"last", {3, 1}, 15},
                                         LineCase{"beyond the last", {99, 1}, 15},
                                         LineCase{"a column", {2, 4}, 10},
                                         LineCase{"a column beyond the end", {2, 40}, 13}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(SearchCommandsTest, GoToLineAsksAndShowsTheLineAThirdFromTheTop) {
    QByteArray page;
    for (int line = 1; line <= 1000; ++line)
        page += "line " + QByteArray::number(line) + "\r\n";
    setText(page);
    // Builds a scripted user that types a place and presses Return. The text is captured by value
    // because the user runs after this call has returned.
    const auto answer = [](const QString& typed) {
        return [typed](QWidget* box) {
            auto* edit = box->findChild<QLineEdit*>();
            edit->setText(typed);
            QTest::keyClick(edit, Qt::Key_Return);
        };
    };
    // A text that is no place is asked again.
    withAnswers({answer("5x"), answer("500:3")},
                [&] { QTest::keyClick(memo(), Qt::Key_J, Qt::ControlModifier); });
    const long caret = memo()->SendScintilla(Sci::SCI_GETCURRENTPOS);
    // Scintilla counts lines and columns from 0, so "500:3" reads back as 499 and 2.
    EXPECT_EQ(memo()->SendScintilla(Sci::SCI_LINEFROMPOSITION, caret), 499);
    EXPECT_EQ(memo()->SendScintilla(Sci::SCI_GETCOLUMN, caret), 2);
    const long rows = memo()->SendScintilla(Sci::SCI_LINESONSCREEN);
    // The lines are too short to wrap, so rows and lines agree. With 30 rows on screen the top one
    // would be 499 - 10 = 489.
    EXPECT_EQ(memo()->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE), 499 - rows / 3);
    EXPECT_EQ(form1.focusWidget(), memo());
}

TEST_F(SearchCommandsTest, LineNumbersAreOffAtStartAndReadableOnEveryTheme) {
    const auto* view = form1.findChild<QMenu*>(QStringLiteral("View1"));
    const QList<QAction*> items = view->actions();
    // The item must stand directly above CheckMarkup1 in the View menu.
    ASSERT_EQ(items.indexOf(item("LineNumbers1")) + 1, items.indexOf(item("CheckMarkup1")));
    EXPECT_TRUE(item("LineNumbers1")->isCheckable());
    EXPECT_FALSE(item("LineNumbers1")->isChecked());
    // Written 0UL because a plain 0 could also convert to a pointer and leave the choice of
    // SendScintilla overload ambiguous.
    EXPECT_EQ(memo()->SendScintilla(Sci::SCI_GETMARGINWIDTHN, 0UL), 0);

    setText("1\r\n2\r\n3");
    item("LineNumbers1")->trigger();
    // The width for three lines, kept to compare with that of a long document below.
    const long narrow = memo()->SendScintilla(Sci::SCI_GETMARGINWIDTHN, 0UL);
    EXPECT_GT(narrow, 0);
    for (const Theme& theme : themes()) {
        // Switched while the numbers are shown, so the margin has to follow each change of theme.
        item(theme.itemName)->trigger();
        const auto colour = [&](unsigned int message) {
            return static_cast<quint32>(
                swapRedAndBlue(memo()->SendScintilla(message, Sci::STYLE_LINENUMBER)));
        };
        EXPECT_EQ(colour(Sci::SCI_STYLEGETBACK), theme.background) << theme.caption;
        EXPECT_GE(contrastRatio(colour(Sci::SCI_STYLEGETFORE), theme.background), 4.5)
            << theme.caption;
    }
    // 12000 line ends make 12001 lines, whose five-digit numbers need a wider margin; it must grow
    // with the text, without toggling the item.
    setText(QByteArray(12000, '\n'));
    EXPECT_TRUE(memo()->SendScintilla(Sci::SCI_GETMARGINWIDTHN, 0UL) > narrow);
    // The second trigger unchecks the item, and the margin must go back to no width at all.
    item("LineNumbers1")->trigger();
    EXPECT_EQ(memo()->SendScintilla(Sci::SCI_GETMARGINWIDTHN, 0UL), 0);
}

} // namespace
