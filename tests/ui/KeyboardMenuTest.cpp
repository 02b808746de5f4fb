// The menus and the focus from the keyboard alone: F10 and a tap on Alt open the menu bar on its
// first title, the arrows, Enter and Escape work from there, Alt with a letter types nothing,
// and after a command or a page change the focus is on a visible control of the page shown.

#include "MainWindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

namespace {

// Sends simulated keys to the main window and checks which menu is open, which title is active and
// where the focus lands. The helpers read the application's state at the moment of the call, so a
// result goes stale as soon as a key opens or closes something. Pop-ups and focus changes may
// arrive late, so the tests mostly poll for the expected state before sending the next key; a key
// sent to openMenu() too early would go to a null widget.
class KeyboardMenuTest : public MainWindowFixture {
protected:
    // The result of findChild is used unchecked, so `menuName` must be the object name of a menu
    // in the window. The action returned is the one the menu bar reports as active, which lets the
    // two be compared directly.
    QAction* title(const char* menuName) {
        return form1.findChild<QMenu*>(QString::fromLatin1(menuName))->menuAction();
    }
    QWidget* focus() { return QApplication::focusWidget(); }
    // Null when no pop-up is open and also when the open one is not a QMenu, so it serves as a
    // condition as well as a key target.
    QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
};

TEST_F(KeyboardMenuTest, F10OpensTheFirstMenuAndEscapeGoesBackToTheEditor) {
    focusEditor();
    QTest::keyClick(memo(), Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() != nullptr; }));
    EXPECT_EQ(form1.menuBar()->activeAction(), title("File1"));
    EXPECT_EQ(openMenu()->menuAction(), title("File1"));
    QTest::keyClick(openMenu(), Qt::Key_Right);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return openMenu() && openMenu()->menuAction() == title("View1"); }));
    QTest::keyClick(openMenu(), Qt::Key_Escape);
    // The first Escape closes the menu; focus() is read only after that, so this one goes to
    // whatever holds the focus by then.
    QTest::keyClick(focus(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !openMenu() && focus() == memo(); }));
}

TEST_F(KeyboardMenuTest, ATapOnAltHighlightsTheFirstTitleAndTheArrowsMoveOn) {
    focusEditor();
    QTest::keyClick(memo(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(form1.menuBar()->activeAction(), title("File1"));
    EXPECT_EQ(focus(), form1.menuBar());
    QTest::keyClick(form1.menuBar(), Qt::Key_Right);
    EXPECT_EQ(form1.menuBar()->activeAction(), title("View1"));
    QTest::keyClick(form1.menuBar(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focus() == memo(); }));
}

TEST_F(KeyboardMenuTest, ScreenReadersHearTheMenuTitlesWithoutTheirBlanks) {
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form1.menuBar());
    QStringList names;
    for (int index = 0; index < bar->childCount(); ++index)
        names << bar->child(index)->text(QAccessible::Name);
    EXPECT_EQ(names, QStringList({"File", "View", "Search", "Add", "Help"}));
    // Index 3 follows from the order just checked: File 0, View 1, Search 2, Add 3.
    QAccessibleInterface* add = bar->child(3);
    EXPECT_EQ(add->role(), QAccessible::MenuItem);
    EXPECT_EQ(bar->indexOfChild(add), 3);
    EXPECT_EQ(add->child(0)->object(), title("Add1")->menu());
    add->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() != nullptr; }));
    EXPECT_EQ(openMenu()->menuAction(), title("Add1"));
    QTest::keyClick(openMenu(), Qt::Key_Escape);
}

TEST_F(KeyboardMenuTest, AltWithALetterTypesNothing) {
    focusEditor();
    for (Qt::Key key : {Qt::Key_F, Qt::Key_V, Qt::Key_A, Qt::Key_H}) {
        QTest::keyClick(memo(), key, Qt::AltModifier);
        if (openMenu())
            QTest::keyClick(openMenu(), Qt::Key_Escape);
        // Closing the menu can leave the focus outside the editor; the next letter has to start
        // from the editor again.
        if (focus() != memo())
            QTest::keyClick(focus(), Qt::Key_Escape);
    }
    EXPECT_TRUE(memo()->documentText().isEmpty());
    // A character that Alt changed, as AltGr sends on some keyboards, is typed.
    QTest::keyClick(memo(), '@', Qt::AltModifier);
    EXPECT_EQ(memo()->documentText(), "@");
}

TEST_F(KeyboardMenuTest, NewChosenByKeyboardFromThePageTabsLeavesTheFocusInTheEditor) {
    // A disabled tab bar cannot take the focus, and this test does not call focusEditor() first.
    pages()->setEnabled(true);
    pages()->setCurrentIndex(0);
    pages()->tabBar()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages()->tabBar()->hasFocus(); }));
    QTest::keyClick(focus(), Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() != nullptr; }));
    // The menu may open with its first entry already active; a Down sent regardless would then
    // move past New1.
    if (openMenu()->activeAction() != item("New1"))
        QTest::keyClick(openMenu(), Qt::Key_Down);
    ASSERT_EQ(openMenu()->activeAction(), item("New1"));
    // The offscreen window system activates the menu's window too, and late: once it has, that
    // comes no more after the command. It may not come at all.
    const bool menuActivated =
        QTest::qWaitFor([&] { return QApplication::activeWindow() == openMenu(); }, 1000);
    Q_UNUSED(menuActivated);
    QTest::keyClick(openMenu(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !openMenu() && focus() == memo(); })) << focus();
}

TEST_F(KeyboardMenuTest, ChangingPagesByKeyboardFocusesThePageShown) {
    focusEditor();
    QTest::keyClick(memo(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(pages()->currentIndex(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // The tab bar belongs to the tab widget and not to the page, so focus left on a tab does
        // not pass.
        return focus() && focus()->isVisible() && pages()->currentWidget()->isAncestorOf(focus());
    })) << focus();
    QTest::keyClick(focus(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focus() == memo(); })) << focus();
}

TEST_F(KeyboardMenuTest, APageTabWithTheFocusIsFramedInTheTextColour) {
    pages()->setEnabled(true);
    QTabBar* tabs = pages()->tabBar();
    const auto framePixels = [&] {
        const QImage image = tabs->grab().toImage();
        const QRect tab = tabs->tabRect(tabs->currentIndex());
        const QColor text = tabs->palette().color(QPalette::WindowText);
        int count = 0;
        // Samples one row, 2 pixels below the tab's top and clear of its ends. A tab 80 pixels
        // wide from x = 0 has right() = 79, so x runs from 2 to 76: 75 pixels, of which more than
        // 40 must turn to the text colour with the focus.
        for (int x = tab.left() + 2; x < tab.right() - 2; ++x)
            count += QColor(image.pixel(x, tab.top() + 2)) == text;
        return count;
    };
    tabs->clearFocus();
    const int unfocused = framePixels();
    tabs->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->hasFocus(); }));
    EXPECT_GT(framePixels(), unfocused + tabs->tabRect(tabs->currentIndex()).width() / 2);
}

} // namespace
