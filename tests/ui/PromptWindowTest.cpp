// The prompt window: it cannot be cancelled, and whoever asked gets what its edit box holds.

#include "ModalDriver.h"
#include "Unit2.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Runs the real prompt window through its modal ask and checks both what the user sees and what
// the asker gets back. askWhile queues one scripted user, calls ask, and returns its bytes once
// that user has ended the window by clicking OK or by close(). Each test has a window of its own,
// so text, title and place carry over only between two asks in the same test.
class PromptWindowTest : public testing::Test {
protected:
    QLineEdit* edit() { return prompt.findChild<QLineEdit*>(QStringLiteral("Edit1")); }
    QToolButton* ok() { return prompt.findChild<QToolButton*>(QStringLiteral("Button1")); }

    // Asks through the prompt while `user` works it, and gives back the value the ask returns.
    QByteArray askWhile(const QByteArray& caption, const QByteArray& defaultValue,
                        ModalAnswers::Answer user) {
        // A marker that no test expects, so an ask that never ran cannot pass for an empty answer.
        QByteArray value = "<not asked>";
        withAnswers({std::move(user)}, [&] { value = prompt.ask(caption, defaultValue); });
        return value;
    }

    TForm2 prompt;
};

TEST_F(PromptWindowTest, StartsAsDesignedBeforeFirstUse) {
    EXPECT_EQ(prompt.windowTitle(), "Form2");
    EXPECT_EQ(edit()->text(), "http://");
    EXPECT_EQ(prompt.size(), QSize(281, 130));
    EXPECT_EQ(edit()->geometry(), QRect(16, 40, 249, 21));
    EXPECT_EQ(ok()->geometry(), QRect(88, 80, 97, 25));
    EXPECT_EQ(ok()->text(), "OK");
    // A click on OK must not take the focus, which the other tests expect to stay in the edit box.
    EXPECT_EQ(ok()->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(ok()->autoRaise());
    EXPECT_TRUE(prompt.windowFlags().testFlag(Qt::Tool));
}

TEST_F(PromptWindowTest, AScreenReaderHearsTheQuestionAndReadsTheValueByWords) {
    askWhile("Enter URL:", "<a href=", [&](QWidget*) {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(edit());
        // The edit box takes the question as its accessible name, so a reader hears what is being
        // asked and not just an unnamed field.
        EXPECT_EQ(box->text(QAccessible::Name), "Enter URL:");
        int start = -1, end = -1;
        // The toolkit's own edit box never answered this one.
        EXPECT_EQ(box->textInterface()->textAtOffset(0, QAccessible::WordBoundary, &start, &end),
                  "<");
        // In "<a href=" the bracket is a word of its own, so the word after offset 0 is "a".
        EXPECT_EQ(box->textInterface()->textAfterOffset(0, QAccessible::WordBoundary, &start, &end),
                  "a");
        QTest::mouseClick(ok(), Qt::LeftButton);
    });
}

TEST_F(PromptWindowTest, ShowsTheQuestionAndDefaultWithTheFocusInTheEditBox) {
    const QByteArray value = askWhile("Enter URL:", "http://", [&](QWidget* shown) {
        EXPECT_EQ(shown, &prompt);
        EXPECT_EQ(prompt.windowTitle(), "Enter URL:");
        EXPECT_EQ(edit()->text(), "http://");
        EXPECT_TRUE(edit()->hasFocus());
        EXPECT_EQ(prompt.pos(), QPoint(210, 127)) << "first shown at its designed place";
        QTest::mouseClick(ok(), Qt::LeftButton);
    });
    EXPECT_EQ(value, "http://");
}

TEST_F(PromptWindowTest, EnterEscAndTabDoNotCloseItOrMoveTheFocus) {
    const QByteArray value = askWhile("Title:", "TITLE", [&](QWidget*) {
        // Drops the default so that the value is exactly what gets typed, markup characters and
        // quotes included.
        edit()->clear();
        QTest::keyClicks(edit(), "a \"b\" & <c>");
        // Key_Return is the main key and Key_Enter the keypad's. The value checked at the end also
        // shows that none of the four keys changed the text.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab}) {
            QTest::keyClick(edit(), key);
            EXPECT_TRUE(prompt.isVisible()) << key;
            EXPECT_TRUE(edit()->hasFocus()) << key;
        }
        QTest::mouseClick(ok(), Qt::LeftButton);
    });
    EXPECT_EQ(value, "a \"b\" & <c>");
}

TEST_F(PromptWindowTest, TheCloseBoxGivesTheValueJustAsOkDoes) {
    const QByteArray value = askWhile("Color:", "White", [&](QWidget*) {
        // End drops any selection and puts the caret after "White", so the typing appends instead
        // of replacing.
        QTest::keyClick(edit(), Qt::Key_End);
        QTest::keyClicks(edit(), " more");
        prompt.close();
    });
    EXPECT_EQ(value, "White more");
}

TEST_F(PromptWindowTest, AnEmptiedEditBoxGivesAnEmptyValue) {
    const QByteArray value = askWhile("Title:", "TITLE", [&](QWidget*) {
        edit()->selectAll();
        QTest::keyClick(edit(), Qt::Key_Delete);
        prompt.close();
    });
    // Neither the default "TITLE" nor the marker of askWhile: an emptied box is an answer like any
    // other.
    EXPECT_EQ(value, "");
}

TEST_F(PromptWindowTest, EachUseReplacesThePreviousValueAndReopensWhereItWasLeft) {
    askWhile("Title:", "TITLE", [&](QWidget*) {
        QTest::keyClicks(edit(), "typed");
        // Moved while still open; the second ask must show the window here and not at its designed
        // place.
        prompt.move(300, 222);
        prompt.close();
    });
    const QByteArray value = askWhile("Alignment:", "left", [&](QWidget*) {
        EXPECT_EQ(edit()->text(), "left");
        EXPECT_EQ(prompt.windowTitle(), "Alignment:");
        EXPECT_EQ(prompt.pos(), QPoint(300, 222));
        prompt.close();
    });
    EXPECT_EQ(value, "left");
}

} // namespace
