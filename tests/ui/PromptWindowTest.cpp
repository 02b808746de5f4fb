// The prompt window: it cannot be cancelled, and whoever asked gets what its edit box holds.

#include "ModalDriver.h"
#include "Unit2.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class PromptWindowTest : public testing::Test {
protected:
    QLineEdit* edit() { return prompt.findChild<QLineEdit*>(QStringLiteral("Edit1")); }
    QToolButton* ok() { return prompt.findChild<QToolButton*>(QStringLiteral("Button1")); }

    TForm2 prompt;
};

TEST_F(PromptWindowTest, StartsAsDesignedBeforeFirstUse) {
    EXPECT_EQ(prompt.windowTitle(), "Form2");
    EXPECT_EQ(edit()->text(), "http://");
    EXPECT_EQ(prompt.size(), QSize(281, 130));
    EXPECT_EQ(edit()->geometry(), QRect(16, 40, 249, 21));
    EXPECT_EQ(ok()->geometry(), QRect(88, 80, 97, 25));
    EXPECT_EQ(ok()->text(), "OK");
    EXPECT_EQ(ok()->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(ok()->autoRaise());
    EXPECT_TRUE(prompt.windowFlags().testFlag(Qt::Tool));
}

TEST_F(PromptWindowTest, ShowsTheQuestionAndDefaultWithTheFocusInTheEditBox) {
    QByteArray value;
    withAnswers({[&](QWidget* shown) {
                    EXPECT_EQ(shown, &prompt);
                    EXPECT_EQ(prompt.windowTitle(), "Enter URL:");
                    EXPECT_EQ(edit()->text(), "http://");
                    EXPECT_TRUE(edit()->hasFocus());
                    EXPECT_EQ(prompt.pos(), QPoint(210, 127))
                        << "first shown at its designed place";
                    QTest::mouseClick(ok(), Qt::LeftButton);
                }},
                [&] { value = prompt.ask("Enter URL:", "http://"); });
    EXPECT_EQ(value, "http://");
}

TEST_F(PromptWindowTest, EnterEscAndTabDoNotCloseItOrMoveTheFocus) {
    QByteArray value;
    withAnswers(
        {[&](QWidget*) {
            edit()->clear();
            QTest::keyClicks(edit(), "a \"b\" & <c>");
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab}) {
                QTest::keyClick(edit(), key);
                EXPECT_TRUE(prompt.isVisible()) << key;
                EXPECT_TRUE(edit()->hasFocus()) << key;
            }
            QTest::mouseClick(ok(), Qt::LeftButton);
        }},
        [&] { value = prompt.ask("Title:", "TITLE"); });
    EXPECT_EQ(value, "a \"b\" & <c>");
}

TEST_F(PromptWindowTest, TheCloseBoxGivesTheValueJustAsOkDoes) {
    QByteArray value;
    withAnswers({[&](QWidget*) {
                    QTest::keyClick(edit(), Qt::Key_End);
                    QTest::keyClicks(edit(), " more");
                    prompt.close();
                }},
                [&] { value = prompt.ask("Color:", "White"); });
    EXPECT_EQ(value, "White more");
}

TEST_F(PromptWindowTest, AnEmptiedEditBoxGivesAnEmptyValue) {
    QByteArray value = "not asked";
    withAnswers({[&](QWidget*) {
                    edit()->selectAll();
                    QTest::keyClick(edit(), Qt::Key_Delete);
                    prompt.close();
                }},
                [&] { value = prompt.ask("Title:", "TITLE"); });
    EXPECT_EQ(value, "");
}

TEST_F(PromptWindowTest, EachUseReplacesThePreviousValueAndReopensWhereItWasLeft) {
    withAnswers({[&](QWidget*) {
                    QTest::keyClicks(edit(), "typed");
                    prompt.move(300, 222);
                    prompt.close();
                }},
                [&] { prompt.ask("Title:", "TITLE"); });
    QByteArray value;
    withAnswers({[&](QWidget*) {
                    EXPECT_EQ(edit()->text(), "left");
                    EXPECT_EQ(prompt.windowTitle(), "Alignment:");
                    EXPECT_EQ(prompt.pos(), QPoint(300, 222));
                    prompt.close();
                }},
                [&] { value = prompt.ask("Alignment:", "left"); });
    EXPECT_EQ(value, "left");
}

} // namespace
