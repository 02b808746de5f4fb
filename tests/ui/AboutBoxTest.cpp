// The About box: its fixed layout and looks, how it closes, and its two links; and the Help
// menu's commands.

#include "CurrentDirectory.h"
#include "DesktopUrlRecorder.h"
#include "ModalDriver.h"
#include "Pagequill.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Exercises the About box as a real window and the Help commands through the main window. Modal
// checks go through runModally, or through withAnswers directly in the menu tests, because exec()
// does not return until the dialog closes, so the checks have to run from inside its event loop.
// The layout tests look child widgets up by object name and compare them with the expected
// rectangles and texts held here. Link and read-me tests put a DesktopUrlRecorder in place before
// the action and then compare the addresses it collected.
constexpr QSize kClientSize(265, 177);
const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);

class AboutBoxTest : public testing::Test {
protected:
    // Uses EXPECT because a fatal assertion cannot return from a function with a result. A missing
    // widget therefore comes back as null, and a caller that goes on to use it in a list of checks
    // first asserts that it is there.
    template <typename Widget> Widget* child(const char* name) {
        auto* widget = about.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Shows the box modally and runs `whileOpen` inside; the box is closed afterwards if it is
    // still open, so a failing check never leaves the test waiting.
    void runModally(const std::function<void()>& whileOpen) {
        withAnswers({[&](QWidget*) {
                        // Focus checks need an active window: until then
                        // QApplication::focusWidget() can be null, and the key tests send their
                        // keys to it.
                        EXPECT_TRUE(QTest::qWaitForWindowActive(&about));
                        whileOpen();
                        // The checks may have closed the box themselves, as the Escape test does,
                        // so it is rejected only while it is still showing.
                        if (about.isVisible())
                            about.reject();
                    }},
                    [&] { about.exec(); });
    }

    // Each test gets a new fixture and so a new box, but one test's successive runModally calls
    // share it. The tests that reopen the box depend on this.
    TAboutQualmoor about;
};

TEST_F(AboutBoxTest, IsAFixedDialogWithCloseBoxOnly) {
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About the program"));
    EXPECT_EQ(about.size(), kClientSize);
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    EXPECT_EQ(about.minimumSize(), kClientSize);
    EXPECT_EQ(about.maximumSize(), kClientSize);
    const Qt::WindowFlags flags = about.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_TRUE(about.autoFillBackground());
    // Two roles of the same palette are compared instead of a fixed colour, so the check holds
    // under any desktop colour scheme.
    EXPECT_EQ(about.palette().color(QPalette::Window), about.palette().color(QPalette::Button));
}

TEST_F(AboutBoxTest, BevelsFrameTheClientAreaThreeTimes) {
    // Each frame is inset 8 pixels on all sides from the one around it: 265 - 16 = 249 and 177 -
    // 16 = 161 for the second, then 249 - 16 = 233 and 161 - 16 = 145 for the third.
    const std::pair<const char*, QRect> bevels[] = {
        {"Bevel1", QRect(0, 0, 265, 177)},
        {"Bevel2", QRect(8, 8, 249, 161)},
        {"Bevel3", QRect(16, 16, 233, 145)},
    };
    for (const auto& [name, place] : bevels) {
        SCOPED_TRACE(name);
        auto* bevel = child<QFrame>(name);
        ASSERT_NE(bevel, nullptr);
        EXPECT_EQ(bevel->geometry(), place);
        EXPECT_EQ(bevel->frameShape(), QFrame::Box);
        EXPECT_EQ(bevel->frameShadow(), QFrame::Sunken);
    }
}

// What one label should look like. The place is its designed box in the client area, which a wide
// font may stretch sideways.
struct TextControl {
    const char* name;
    QRect place;
    QString text;
    // Selects the whole set of link looks at once: underline, blue text, pointing hand and Tab
    // focus. Other labels are navy, keep the arrow and take no focus.
    bool link;
};

const TextControl kTexts[] = {
    {"Label1", QRect(64, 79, 137, 16), QStringLiteral("www.quill.test"), true},
    {"Label2", QRect(59, 98, 147, 16), QStringLiteral("www.lind.test"), true},
    {"StaticText1", QRect(48, 24, 179, 20), QStringLiteral("Author: Ivo Lind."), false},
    {"StaticText2", QRect(88, 43, 92, 20), QStringLiteral("Celle 2004"), false},
    {"StaticText3", QRect(40, 62, 182, 20), QStringLiteral("e-mail: ivo@quill.test"), false},
};

void expectAboutFont(const QFont& font, bool underlined) {
    // Both sides are resolved to the family really used, so the check also passes on a machine
    // that substitutes another font for the named one.
    EXPECT_EQ(QFontInfo(font).family(), QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family());
    // A font sized in points reports -1 here, so this also proves that the size was set in pixels.
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.underline(), underlined);
}

TEST_F(AboutBoxTest, TextsStandAtTheirPlacesInTheirLooksAndShowWhole) {
    for (const TextControl& expected : kTexts) {
        SCOPED_TRACE(expected.name);
        auto* label = child<QLabel>(expected.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), expected.text);
        expectAboutFont(label->font(), expected.link);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), expected.link ? kBlue : kNavy);
        EXPECT_EQ(label->cursor().shape(),
                  expected.link ? Qt::PointingHandCursor : Qt::ArrowCursor);
        EXPECT_EQ(label->focusPolicy(), expected.link ? Qt::TabFocus : Qt::NoFocus);

        // A text that the font on this machine makes wider than its designed box widens it,
        // staying inside the client area; any other keeps its designed place.
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_EQ(label->y(), expected.place.y());
        EXPECT_EQ(label->height(), expected.place.height());
        if (textWidth <= expected.place.width()) {
            EXPECT_EQ(label->geometry(), expected.place);
        } else {
            EXPECT_EQ(label->width(), textWidth);
            EXPECT_GE(label->x(), 0);
            // QRect::right() is the last column inside the rectangle, so for a client width of 265
            // the limit is 264.
            EXPECT_LE(label->geometry().right(), kClientSize.width() - 1);
        }
    }
}

// Each text, drawn in its font where its label puts it, lies wholly inside the innermost
// frame, clear of its line, and within the box the form gives it.
TEST_F(AboutBoxTest, EveryTextFitsInsideTheInnermostBevel) {
    auto* innermost = child<QFrame>("Bevel3");
    ASSERT_NE(innermost, nullptr);
    // contentsRect() leaves out the frame's line but starts from the frame's own corner. Moving it
    // by pos() makes it comparable with the label rectangles, which are moved by their own pos()
    // below.
    const QRect inside = innermost->contentsRect().translated(innermost->pos());
    for (const TextControl& expected : kTexts) {
        SCOPED_TRACE(expected.name);
        auto* label = child<QLabel>(expected.name);
        ASSERT_NE(label, nullptr);
        // Gives the rectangle the text covers once aligned within the label. It may be larger than
        // the label, which is how text that would be cut off shows up.
        const QRect drawn =
            label->fontMetrics()
                .boundingRect(label->contentsRect(), int(label->alignment()), label->text())
                .translated(label->pos());
        EXPECT_TRUE(inside.contains(drawn))
            << "text " << drawn.left() << ".." << drawn.right() << " inside " << inside.left()
            << ".." << inside.right();
        // Stricter than the placement test, which accepts a widened label: here the text has to
        // fit the designed width.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), expected.place.width());
        EXPECT_TRUE(inside.contains(label->geometry()));
    }
}

TEST_F(AboutBoxTest, OkHasTheFocusAndTabReachesTheLinks) {
    auto* ok = child<QPushButton>("Button1");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(ok->geometry(), QRect(96, 120, 75, 25));
    expectAboutFont(ok->font(), false);
    EXPECT_EQ(ok->palette().color(QPalette::ButtonText), kNavy);
    runModally([&] {
        EXPECT_EQ(QApplication::focusWidget(), ok);
        // Focus starts on the button, so three Tabs visit both links and come back to it, which
        // also shows that nothing else takes part in the Tab order.
        for (const char* next : {"Label1", "Label2", "Button1"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), next);
        }
    });
}

TEST_F(AboutBoxTest, EscapeAndOkCloseIt) {
    runModally([&] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Checked before runModally's own reject() can run, so it is the key that closed the box.
        EXPECT_FALSE(about.isVisible());
    });
    runModally([&] {
        QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
        EXPECT_FALSE(about.isVisible());
    });
}

TEST_F(AboutBoxTest, TheCloseBoxClosesItAndItShowsAgainUnchanged) {
    runModally([&] {
        about.close();
        EXPECT_FALSE(about.isVisible());
    });
    // Set from inside the second opening. If the box never appears again, it stays false and the
    // test fails instead of passing with no checks run.
    bool shownAgain = false;
    runModally([&] {
        shownAgain = about.isVisible();
        EXPECT_EQ(about.size(), kClientSize);
    });
    EXPECT_TRUE(shownAgain);
}

TEST_F(AboutBoxTest, OpensCentredOnTheDesktopFirstAndLaterWhereItWasLeft) {
    const QRect desktop = about.screen()->virtualGeometry();
    // The whole window, frame included, once the window manager has framed it.
    const auto centred = [&] {
        // The division drops half pixels: on a desktop of 1920 by 1080 at the origin, a framed
        // window of 271 by 205 belongs at (824, 437).
        const QRect window = about.frameGeometry();
        return window.topLeft() ==
               desktop.topLeft() + QPoint((desktop.width() - window.width()) / 2,
                                          (desktop.height() - window.height()) / 2);
    };
    runModally([&] {
        // The frame's size is known only after the window manager has added it, so the position is
        // polled instead of read once.
        EXPECT_TRUE(QTest::qWaitFor(centred));
        about.move(30, 40);
    });
    runModally([&] { EXPECT_EQ(about.frameGeometry().topLeft(), QPoint(30, 40)); });
}

TEST_F(AboutBoxTest, ALinkOpensItsCaptionAsAWebAddressAndTheBoxStaysOpen) {
    for (const char* name : {"Label1", "Label2"}) {
        SCOPED_TRACE(name);
        // A new recorder for each link, so the count of two below covers that link alone.
        DesktopUrlRecorder browser({QStringLiteral("http"), QStringLiteral("https")});
        runModally([&] {
            auto* link = child<QLabel>(name);
            QTest::mouseClick(link, Qt::LeftButton);
            // The links take focus from Tab and not from a click, so the click above leaves the
            // focus elsewhere and it has to be set before Enter is pressed.
            link->setFocus(Qt::TabFocusReason);
            QTest::keyClick(link, Qt::Key_Return);
            EXPECT_TRUE(about.isVisible());
            // A failure here leaves only this lambda. runModally still closes the box afterwards.
            ASSERT_EQ(browser.opened.size(), 2u) << "a click, then Enter";
            for (const QUrl& opened : browser.opened)
                EXPECT_EQ(opened.toString(), QStringLiteral("http://") + link->text());
        });
    }
}

// The Help menu of the main window.
class HelpMenuTest : public testing::Test {
protected:
    void SetUp() override { form.setDialogs(&about, &prompt); }

    void trigger(const char* itemName) {
        form.findChild<QAction*>(QString::fromLatin1(itemName))->trigger();
    }

    // Declared before the two dialogs because both are constructed with its address. Members are
    // destroyed in reverse order, so the dialogs are gone before the form.
    TForm1 form;
    TAboutQualmoor about{&form};
    TForm2 prompt{&form};
};

TEST_F(HelpMenuTest, AboutShowsTheAboutBoxModally) {
    QWidget* shownModally = nullptr;
    withAnswers({[&](QWidget* modal) {
                    shownModally = modal;
                    // Closing the dialog lets trigger() return. The pointer is compared
                    // afterwards, to show that the menu opens the very box given to setDialogs and
                    // not a new one.
                    modal->close();
                }},
                [&] { trigger("About2"); });
    EXPECT_EQ(shownModally, &about);
}

TEST_F(HelpMenuTest, ReadMeOpensTheReadmeOfTheCurrentDirectory) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile readme(folder.filePath(QStringLiteral("Readme.htm")));
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    readme.close();
    // Declared after the folder and before the directory changes, so it leaves scope while the
    // temporary folder still exists.
    const CurrentDirectory restore;
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    DesktopUrlRecorder desktop({QStringLiteral("file")});

    trigger("ReadMe1");

    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(QFileInfo(readme).absoluteFilePath()));
}

} // namespace
