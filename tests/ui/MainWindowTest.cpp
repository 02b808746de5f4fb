// The main window as it starts, and the precedence of its menu shortcuts over the editor.

#include "MainWindowFixture.h"
#include "ModalDriver.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

namespace {

using MainWindowTest = MainWindowFixture;

TEST_F(MainWindowTest, StartsWithViewingShownAndNoDocument) {
    EXPECT_EQ(form1.windowTitle(), "Pagequill 0.1");
    // The tab widget is disabled as a whole, which locks both pages at once. The Viewing page is
    // still the current one, so index 1 is checked apart from the enabled state.
    EXPECT_FALSE(pages()->isEnabled());
    EXPECT_EQ(pages()->currentIndex(), 1);
    EXPECT_EQ(pages()->tabText(0), "Editing");
    EXPECT_EQ(pages()->tabText(1), "Viewing");
    EXPECT_TRUE(memo()->documentText().isEmpty());
    EXPECT_FALSE(item("Save2")->isEnabled());
    EXPECT_FALSE(item("Save1")->isEnabled());
    // These items work without a document. Streaming the name into the failure message tells which
    // one is disabled, since a loop would otherwise report the same line for each.
    for (const char* enabled :
         {"New1", "Open1", "Exit1", "Font1", "color1", "N3", "Link1", "HR1", "ReadMe1", "About2"})
        EXPECT_TRUE(item(enabled)->isEnabled()) << enabled;
    // The label carries a quotation mark as its text while it is hidden, so the text and the
    // visibility are checked separately.
    const auto* quote = form1.findChild<QLabel*>(QStringLiteral("Label1"));
    EXPECT_EQ(quote->text(), "\"");
    EXPECT_FALSE(quote->isVisible());
    EXPECT_EQ(form1.centralWidget()->size(), QSize(536, 321));
}

TEST_F(MainWindowTest, MenuBarHoldsTheFiveMenusWithExactCaptions) {
    QStringList captions;
    for (QAction* menu : form1.menuBar()->actions())
        captions << menu->text();
    // The whole list is compared at once, so an added, missing or reordered menu fails too. The
    // two spaces on either side of "Add" are part of its caption.
    EXPECT_EQ(captions, QStringList({"File", "View", "Search", "  Add  ", "Help"}));
    // An empty string stands for an item without a shortcut, because an empty key sequence turns
    // into an empty string.
    const std::vector<std::pair<const char*, const char*>> shortcuts = {
        {"Link1", "Ctrl+L"},     {"list1", "Ctrl+U"},   {"style1", ""},        {"Title1", "Ctrl+N"},
        {"Keywords1", "Ctrl+K"}, {"Autor1", "Ctrl+A"},  {"N1", "Ctrl+P"},      {"Image1", "Ctrl+I"},
        {"Table1", "Ctrl+T"},    {"center1", "Ctrl+C"}, {"mailto1", "Ctrl+M"}, {"Bold1", "Ctrl+B"},
        {"Script1", "Ctrl+S"},   {"Flash1", "Ctrl+F"},  {"ollist1", "Ctrl+O"}, {"Break1", "F2"},
        {"Space1", "F3"},        {"HR1", "F4"},         {"New1", ""},          {"ReadMe1", ""}};
    for (const auto& [name, shortcut] : shortcuts)
        EXPECT_EQ(item(name)->shortcut().toString(), shortcut) << name;
}

TEST_F(MainWindowTest, CommandsInsertIntoTheEditorWhileItIsNotShown) {
    // The key goes to the window, not to the editor, while Viewing is the current page and the
    // pages are disabled. The fragment has to land in the document all the same, with its CR LF
    // line end.
    QTest::keyClick(&form1, Qt::Key_F2);
    EXPECT_EQ(memo()->documentText(), "<br>\r\n");
}

TEST_F(MainWindowTest, MenuShortcutsWinOverTheFocusedEditor) {
    focusEditor();
    // A known clipboard text is set beforehand. Had the editor taken Ctrl+C as copy, the clipboard
    // would hold "selected" afterwards.
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    memo()->setText(QStringLiteral("selected"));
    memo()->selectAll();
    QTest::keyClick(memo(), Qt::Key_C, Qt::ControlModifier);
    // The fragment goes in front of the selected text and does not replace it, so "selected" is
    // still there after the closing tag.
    EXPECT_EQ(memo()->documentText(), "<center>\r\n\r\n</center>\r\nselected");
    EXPECT_EQ(QApplication::clipboard()->text(), "untouched");

    // Only the first line of each fragment is compared, so a command may write more lines after
    // it.
    for (const auto& [key, line] : std::vector<std::pair<Qt::Key, QByteArray>>{
             {Qt::Key_B, "<b></b>\r\n"},
             {Qt::Key_S, "<script language=JavaScript type=text/JavaScript><!--\r\n"}}) {
        // Emptying the editor puts the next fragment at the start of the text, where startsWith
        // looks for it.
        memo()->setText(QString());
        QTest::keyClick(memo(), key, Qt::ControlModifier);
        EXPECT_TRUE(memo()->documentText().startsWith(line))
            << memo()->documentText().toByteArray().constData();
    }
}

TEST_F(MainWindowTest, EditorKeysThatNoMenuOwnsStillEdit) {
    focusEditor();
    QTest::keyClicks(memo(), "abc");
    QTest::keyClick(memo(), Qt::Key_Backspace);
    // Backspace has left "ab", and the undo brings the "c" back. The final "abc" therefore needs
    // both keys to have reached the editor.
    QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo()->documentText(), "abc");
}

TEST_F(MainWindowTest, F1IsUsedUpByTheHelpMenuAndDoesNothing) {
    focusEditor();
    const auto* help = form1.findChild<QMenu*>(QStringLiteral("About1"));
    // A menu's own action can carry a shortcut like an ordinary item, so its triggered signal
    // shows that the window consumed the key although no menu opens.
    QSignalSpy helpTriggered(help->menuAction(), &QAction::triggered);
    QTest::keyClick(memo(), Qt::Key_F1);
    EXPECT_EQ(helpTriggered.count(), 1) << "the window, not the editor, takes F1";
    EXPECT_TRUE(memo()->documentText().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(help->isVisible());
}

TEST_F(MainWindowTest, CtrlTabInTheEditorSwitchesPagesLikeATabClick) {
    focusEditor();
    QSignalSpy changes(pages(), &QTabWidget::currentChanged);
    QTest::keyClick(memo(), Qt::Key_Tab, Qt::ControlModifier);
    // With two pages, any odd number of switches would end on page 1. The signal count rules out
    // three or more.
    EXPECT_EQ(pages()->currentIndex(), 1);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(MainWindowTest, OnceADocumentExistsCtrlTabSwitchesPagesRightAway) {
    item("New1")->trigger();
    // The editor is not focused first, as the other tests do. After New1 the focus may be on no
    // widget at all, and then the key goes to the window itself.
    QWidget* keyboard = QApplication::focusWidget() ? QApplication::focusWidget() : &form1;
    QTest::keyClick(keyboard, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages()->currentIndex(), 0);
}

TEST_F(MainWindowTest, ShortcutsDoNothingWhileThePromptIsOpen) {
    focusEditor();
    const auto pressShortcutsInThePrompt = [&](QWidget* prompt) {
        // The handler runs while the prompt is open and sends the keys to its edit field, where a
        // user's typing would go.
        auto* edit = prompt->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        const std::tuple<const char*, Qt::Key, Qt::KeyboardModifiers> shortcuts[] = {
            {"Link1", Qt::Key_L, Qt::ControlModifier},
            {"Break1", Qt::Key_F2, Qt::NoModifier},
            {"center1", Qt::Key_C, Qt::ControlModifier}};
        for (const auto& [name, key, modifiers] : shortcuts) {
            // A spy made inside the loop starts at zero for each item, so a failure belongs to the
            // shortcut just pressed.
            QSignalSpy triggered(item(name), &QAction::triggered);
            QTest::keyClick(edit, key, modifiers);
            EXPECT_EQ(triggered.count(), 0) << name;
        }
        prompt->close();
    };
    withAnswers({pressShortcutsInThePrompt},
                [&] { QTest::keyClick(memo(), Qt::Key_L, Qt::ControlModifier); });
    EXPECT_EQ(memo()->documentText(), "<a href=\"http://\"></a>\r\n");
}

TEST_F(MainWindowTest, ABadCountIsReportedAfterTheOpeningLine) {
    focusEditor();
    QString reportTitle, reportText;
    const auto answerTheCount = [](QWidget* prompt) {
        auto* edit = prompt->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        // The field is cleared first so that the answer is exactly "2x" and is not joined to a
        // text already there. Closing the prompt then hands in that text as the answer.
        edit->clear();
        QTest::keyClicks(edit, "2x");
        prompt->close();
    };
    // Title and text are copied into variables outside the handler, because the report is closed
    // by the Return key before they are compared.
    const auto readTheReport = [&](QWidget* report) {
        reportTitle = report->windowTitle();
        // Qt gives the text label of a QMessageBox this object name, and the lookup depends on it.
        reportText = report->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        QTest::keyClick(report, Qt::Key_Return);
    };
    // The handlers stand in the order in which the dialogs open: first the prompt for the count,
    // then the report about it.
    withAnswers({answerTheCount, readTheReport},
                [&] { QTest::keyClick(memo(), Qt::Key_U, Qt::ControlModifier); });
    EXPECT_EQ(reportTitle, "Pagequill 0.1");
    EXPECT_EQ(reportText, "'2x' is not a valid integer value.");
    // The opening line was written before the count was refused and stays in the document. No list
    // items and no closing tag follow it.
    EXPECT_EQ(memo()->documentText(), "<ul>\r\n");
}

} // namespace
