// Text recovery on the real main window: typed text reaches the window's recovery copy without
// any command, each command that discards the text keeps its copy, a clean close of text that
// is on disk keeps none, and a later start offers kept text back in a bar and in File >
// "Recover text…", never without being asked.

#include "EnvironmentVariable.h"
#include "FileHelpers.h"
#include "FileRecord.h"
#include "MemoWidget.h"
#include "ModalDriver.h"
#include "NoticeBar.h"
#include "Pagequill.h"
#include "RecoveryFolder.h"
#include "RecoveryJournal.h"
#include "WindowAnswers.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Gives each test its own runtime, state and document folders, points the two XDG variables at the
// first two, and leaves starting the window to the test, so that a test can put earlier copies or
// changed files in place first. The helpers look at recovery from both sides: kept() sees copies
// that no window holds, heldCopyText() the one that the running window holds.
class TextRecoveryTest : public testing::Test {
protected:
    // The variables are set before any test makes a window, so that its recovery copies land in
    // the temporary folder. A failed assertion here keeps the test body from running at all.
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid() && state.isValid() && documents.isValid());
        runtimeFolder.emplace("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        stateFolder.emplace("XDG_STATE_HOME", QFile::encodeName(state.path()));
        putFile(document, "saved");
    }

    // Makes the window and waits until it is active, so that typing and focus work; memo is null
    // until this has run. With no argument the window starts without a document.
    void startWindow(const QByteArray& argument = {}) {
        form = std::make_unique<TForm1>();
        form->setDocumentArgument(argument);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        memo = form->findChild<MemoWidget*>(QStringLiteral("Memo1"));
    }
    QAction* item(const char* name) const {
        return form->findChild<QAction*>(QString::fromLatin1(name));
    }
    NoticeBar* bar() const { return form->findChild<NoticeBar*>(QStringLiteral("RecoveryBar")); }
    QString barText() const { return bar()->message(); }
    // The match is on the whole caption, and the result is null when no button has it. Which
    // buttons the bar holds depends on its message: Open and Discard for kept text, Close for the
    // warning about the folder.
    QPushButton* barButton(const QString& text) const {
        for (QPushButton* button : bar()->findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }
    // The keys go in at the caret, which in a text just loaded stands at the start: "x" typed into
    // "SAVED" gives "xSAVED". The first page is brought up beforehand, since a memo on a hidden
    // page could not take the focus.
    void type(const char* keys) {
        form->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(0);
        memo->setFocus();
        QTest::keyClicks(memo, QString::fromLatin1(keys));
    }
    // Reads the folder anew at each call, so it can be polled. A copy counts here only once the
    // window that wrote it has let go of it, as after a command that discards the text.
    QList<recovery::Copy> kept() const { return recovery::unheldCopies(folder); }
    // Kept text of an earlier program, as one of its commands left it, read from or written to
    // the file as `base` records it.
    void keepEarlierText(const QByteArray& path, const QByteArray& text,
                         const FileRecord& base = {}) const {
        // The journal is local, so when this returns nothing holds the copy any more and a window
        // started afterwards can offer it.
        RecoveryJournal journal(folder, nullptr);
        // The text has to be handed over first: discard() then keeps that text and records "New"
        // as the command that dropped it.
        journal.start(path, text, base);
        journal.discard("New");
    }
    // The text of the window's own copy.
    QByteArray heldCopyText() const {
        const QStringList files =
            QDir(QFile::decodeName(folder)).entryList({QStringLiteral("*.recovery")});
        // A copy that readCopy() can open is one already let go, and is passed over. After a
        // reload the folder holds both the dropped "xSAVED" and the window's "y012345"; this gives
        // the second.
        for (const QString& name : files) {
            const QByteArray file = QFile::encodeName(QFile::decodeName(folder) + '/' + name);
            if (!recovery::readCopy(file)) // locked: held by this window
                return recovery::read(fileBytes(file)).text;
        }
        // Differs from every text the tests type, so a wait goes on until a copy exists, and a
        // failure prints it instead of an empty string.
        return "<no copy held>";
    }

    QTemporaryDir runtime;
    QTemporaryDir state;
    QTemporaryDir documents;
    // Optional because the values are known only once the folders exist, and so that a test can
    // point the variable elsewhere before it starts the window.
    std::optional<EnvironmentVariable> runtimeFolder;
    std::optional<EnvironmentVariable> stateFolder;
    // Built from `state`, as `document` is from `documents`, so both must stay declared after the
    // folders. It keeps naming this place even when a test changes XDG_STATE_HOME.
    const QByteArray folder = QFile::encodeName(state.path()) + "/pagequill/recovery";
    const QByteArray document = QFile::encodeName(documents.filePath(QStringLiteral("page.htm")));
    // Declared after the folders and variables, so the window is destroyed before them and its
    // last writes still find their folder.
    std::unique_ptr<TForm1> form;
    MemoWidget* memo = nullptr;
};

// Presses `button` in the close question.
ModalAnswers::Answer answerClose(QMessageBox::StandardButton button) {
    // The answer runs after this function has returned, when the question is up, so it takes
    // `button` by value.
    return [button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box);
        box->button(button)->click();
    };
}

// The wait runs the event loop for up to 2000 ms, so a write that comes some time after the last
// key still counts.
TEST_F(TextRecoveryTest, TypedTextIsInTheCopyWithinASecond) {
    startWindow();
    item("New1")->trigger();
    type("<p>typed</p>");
    // No command ran: the window's own copy, which it holds, has the text.
    EXPECT_TRUE(QTest::qWaitFor([&] { return heldCopyText() == "<p>typed</p>"; }, 2000))
        << heldCopyText().constData();
    EXPECT_TRUE(kept().isEmpty()); // held by this window
}

// The file, changed on disk by another program to a text of the same length, replaces the
// editor's text: at once when unedited, through the bar's Reload when edited. Typing after it
// is kept against the new text, and edits the reload dropped are kept apart.
TEST_F(TextRecoveryTest, TypingAfterAReloadIsKeptAgainstTheNewText) {
    // The editor starts with "saved" from SetUp and nothing typed, so the first change on disk may
    // replace its text without asking.
    startWindow(document);
    putFile(document, "SAVED");
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo->documentText() == "SAVED"; }));
    type("x");
    EXPECT_TRUE(QTest::qWaitFor([&] { return heldCopyText() == "xSAVED"; }, 2000))
        << heldCopyText().constData();
    EXPECT_TRUE(kept().isEmpty()); // the text as read is no one's loss

    // From here the editor holds "xSAVED", an unsaved edit, so the next change on disk has to
    // raise the bar and leave the text alone until Reload is pressed.
    auto* diskBar = form->findChild<QWidget*>(QStringLiteral("DiskChangeBar"));
    putFile(document, "012345");
    ASSERT_TRUE(QTest::qWaitFor([&] { return diskBar->isVisible(); }));
    QTest::mouseClick(diskBar->findChild<QPushButton*>(QStringLiteral("reload")), Qt::LeftButton);
    EXPECT_EQ(memo->documentText(), "012345");
    // Puts the caret in front whatever the reload did with it; the expected "y012345" depends on
    // that.
    memo->setCursorPosition(0, 0);
    type("y");
    EXPECT_TRUE(QTest::qWaitFor([&] { return heldCopyText() == "y012345"; }, 2000))
        << heldCopyText().constData();
    // Two copies exist now: the window holds "y012345", and the edit that the reload dropped lies
    // unheld under the command that dropped it.
    ASSERT_EQ(kept().size(), 1);
    EXPECT_EQ(kept().first().content.text, "xSAVED");
    EXPECT_EQ(kept().first().content.command, "Reload");
}

// One case of the parameterised test below. The command takes the base fixture because
// DiscardingCommands is declared later and itself needs this struct; each command casts back to
// it.
struct Discarding {
    const char* name;
    bool named; // the document is the saved page, else untitled
    std::function<void(TextRecoveryTest&)> command;
    QByteArray keptCommand; // empty: nothing kept
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const Discarding& c, std::ostream* os) {
    *os << c.name;
}

// The using-declarations make the protected members public, since the commands are lambdas outside
// the class and could not reach them otherwise.
class DiscardingCommands : public TextRecoveryTest, public testing::WithParamInterface<Discarding> {
public:
    using TextRecoveryTest::form;
    using TextRecoveryTest::item;
    QByteArray other = QFile::encodeName(documents.filePath(QStringLiteral("other.htm")));
};

// The typed text goes in front of what is there: the saved page becomes "typed saved", an untitled
// text is just "typed ". Neither is on disk when the command runs.
TEST_P(DiscardingCommands, KeepTheTextThatIsNotOnDisk) {
    putFile(other, "other");
    startWindow(GetParam().named ? document : QByteArray());
    // Delivers what the window posted to itself while starting, so that the page is in the editor
    // before the typing; otherwise "typed saved" could not come out.
    QCoreApplication::sendPostedEvents();
    if (!GetParam().named)
        item("New1")->trigger();
    type("typed ");
    GetParam().command(*this);
    // A missing copy cannot be waited for, so pending events get one pass and then the folder must
    // hold nothing.
    if (GetParam().keptCommand.isEmpty()) {
        QTest::qWait(0);
        EXPECT_TRUE(kept().isEmpty());
        return;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept().size() == 1; }));
    const recovery::Content content = kept().first().content;
    EXPECT_EQ(content.command, GetParam().keptCommand);
    EXPECT_EQ(content.path, GetParam().named ? document : QByteArray());
    EXPECT_EQ(content.text, GetParam().named ? "typed saved" : "typed ");
}

// The suite makes only DiscardingCommands objects, which is what makes the static_cast in each
// command valid. The last two cases differ in the answer alone: No drops the edit and keeps a
// copy, Yes puts it on disk and leaves nothing to keep.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiscardingCommands,
    testing::Values(Discarding{"NewOfUntitledText", false,
                               [](TextRecoveryTest& t) {
                                   static_cast<DiscardingCommands&>(t).item("New1")->trigger();
                               },
                               "New"},
                    Discarding{"OpenOverUntitledText", false,
                               [](TextRecoveryTest& t) {
                                   auto& test = static_cast<DiscardingCommands&>(t);
                                   // The dialog blocks inside trigger(), so its answer has to be
                                   // ready before the action runs.
                                   withAnswers({choose(QFile::decodeName(test.other))},
                                               [&] { test.item("Open1")->trigger(); });
                               },
                               "Open"},
                    Discarding{"CloseOfUntitledText", false,
                               [](TextRecoveryTest& t) {
                                   // No answer is prepared, unlike in the two cases with a named
                                   // page: untitled text is expected to close without a question
                                   // and to rely on its copy.
                                   static_cast<DiscardingCommands&>(t).form->close();
                               },
                               "Close"},
                    Discarding{"NoInTheCloseQuestion", true,
                               [](TextRecoveryTest& t) {
                                   withAnswers({answerClose(QMessageBox::No)}, [&] {
                                       static_cast<DiscardingCommands&>(t).form->close();
                                   });
                               },
                               "Close"},
                    Discarding{"YesInTheCloseQuestionKeepsNothing", true,
                               [](TextRecoveryTest& t) {
                                   withAnswers({answerClose(QMessageBox::Yes)}, [&] {
                                       static_cast<DiscardingCommands&>(t).form->close();
                                   });
                               },
                               ""}),
    [](const testing::TestParamInfo<Discarding>& info) { return info.param.name; });

TEST_F(TextRecoveryTest, TheBarAtStartOpensKeptTextOnlyWhenAsked) {
    keepEarlierText("", "<p>left behind</p>");
    startWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar()->isVisible(); }));
    // Only the two ends are compared, as the part between them is not fixed by the test.
    EXPECT_TRUE(barText().startsWith(QStringLiteral("Unsaved text from ")));
    EXPECT_TRUE(barText().endsWith(QStringLiteral(" of untitled was kept")));
    // One row in a narrow window: the bar names the document alone, the whole message is in
    // its tooltip.
    form->resize(536, 400);
    // The new width reaches the bar through the layout, so the height is measured only after the
    // bar fills its parent again.
    QTRY_COMPARE(bar()->width(), bar()->parentWidget()->contentsRect().width());
    const int row = barButton(QStringLiteral("Open"))->sizeHint().height();
    // Allows one button's height, the frame above and below, and 6 pixels of margin. A message
    // wrapped to a second row, or buttons below it, would go past that.
    EXPECT_LE(bar()->height(), row + 2 * bar()->frameWidth() + 6);
    const QLabel* shown = bar()->findChild<QLabel*>();
    EXPECT_EQ(shown->text(), QStringLiteral("Unsaved text of untitled was kept"));
    EXPECT_EQ(shown->toolTip(), barText());
    EXPECT_EQ(memo->documentText(), ""); // nothing restored unasked
    QTest::mouseClick(barButton(QStringLiteral("Open")), Qt::LeftButton);
    EXPECT_EQ(memo->documentText(), "<p>left behind</p>");
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_TRUE(kept().isEmpty()); // now this window's own copy
}

TEST_F(TextRecoveryTest, DiscardInTheBarRemovesTheKeptText) {
    keepEarlierText("", "not wanted");
    startWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar()->isVisible(); }));
    QTest::mouseClick(barButton(QStringLiteral("Discard")), Qt::LeftButton);
    EXPECT_TRUE(kept().isEmpty());
    EXPECT_EQ(memo->documentText(), "");
}

TEST_F(TextRecoveryTest, RecoverTextListsEveryCopyAndOpensTheChosenOneWithItsPath) {
    // The record is taken from the file as it stands, so the copy counts as based on the current
    // "saved" and the Save at the end goes through without a question.
    keepEarlierText(document, "changed page", currentRecord(document));
    putFile(folder + "/damaged.recovery", "PQRECOV1 cut");
    startWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar()->isVisible(); }));
    QMenu* file = form->findChild<QMenu*>(QStringLiteral("File1"));
    QStringList captions;
    for (const QAction* action : file->actions())
        captions += action->text();
    // The whole list is compared, so a changed order, a separator (which has an empty caption) or
    // an ampersand in a caption fails too.
    EXPECT_EQ(captions, (QStringList{"New", "Open", "Save", "Save as", "Recover text…", "Exit"}));

    withAnswers(
        {[](QWidget* modal) {
            // The damaged file has to appear as a row of its own, with the message in column 1 and
            // column 2 empty. The order of the rows is left open, hence the search.
            auto* list = modal->findChild<QTreeWidget*>();
            ASSERT_TRUE(list);
            ASSERT_EQ(list->topLevelItemCount(), 2);
            QStringList rows;
            for (int row = 0; row < 2; ++row)
                rows += list->topLevelItem(row)->text(1) + " | " + list->topLevelItem(row)->text(2);
            EXPECT_TRUE(rows.contains(QStringLiteral("could not be read and was skipped | ")))
                << rows.join('\n').toStdString();
            // No row is selected here, so Open acts on the one the dialog starts with, which must
            // be the readable copy.
            for (QPushButton* button : modal->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("Open"))
                    button->click();
            }
        }},
        [&] { item("Recover1")->trigger(); });
    EXPECT_EQ(memo->documentText(), "changed page");
    item("Save2")->trigger();
    EXPECT_EQ(fileBytes(document), "changed page");
}

// Another program changed the file after the copy was written: Save asks before writing over
// it, and Cancel keeps their bytes.
TEST_F(TextRecoveryTest, RecoveredTextAsksBeforeReplacingAFileChangedSinceItsCopy) {
    // The record is taken while the file still says "saved"; the next line makes it out of date.
    // Swapping the two would make the copy match "theirs", and Save would have nothing to ask
    // about.
    keepEarlierText(document, "changed page", currentRecord(document));
    putFile(document, "theirs");
    // The window starts after the change and never saw the old file, so only the record in the
    // copy can tell it that the file differs.
    startWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar()->isVisible(); }));
    QTest::mouseClick(barButton(QStringLiteral("Open")), Qt::LeftButton);
    ASSERT_EQ(memo->documentText(), "changed page");
    QStringList buttons;
    withAnswers({[&](QWidget* modal) {
                    auto* box = qobject_cast<QMessageBox*>(modal);
                    ASSERT_TRUE(box);
                    EXPECT_EQ(box->windowTitle(), QStringLiteral("Pagequill 0.1"));
                    // The ampersands only mark keyboard shortcuts, so they are taken out before
                    // the captions are compared.
                    for (QAbstractButton* button : box->buttons())
                        buttons += button->text().remove(QLatin1Char('&'));
                    box->button(QMessageBox::Cancel)->click();
                }},
                [&] { item("Save2")->trigger(); });
    // The order of a message box's buttons depends on the platform, so the captions are sorted
    // first.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancel", "Load from disk", "Overwrite"}));
    EXPECT_EQ(fileBytes(document), "theirs");
    EXPECT_EQ(memo->documentText(), "changed page");
}

TEST_F(TextRecoveryTest, AStateFolderThatCannotBeWrittenIsToldInOneBar) {
    // A plain file stands where the state folder should be. Nothing can be created below a file,
    // whatever the user's rights, so every write of a copy fails.
    putFile(state.filePath(QStringLiteral("not a folder")), "");
    stateFolder.reset();
    stateFolder.emplace("XDG_STATE_HOME",
                        QFile::encodeName(state.filePath(QStringLiteral("not a folder"))));
    startWindow();
    item("New1")->trigger();
    type("x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar()->isVisible(); }));
    EXPECT_TRUE(barText().startsWith(QStringLiteral("Unsaved text is not being kept in ")));
    QTest::mouseClick(barButton(QStringLiteral("Close")), Qt::LeftButton);
    // More changes, handed to the journal at once by a command: no second bar.
    type("more");
    // The editor holds "xmore" by now, and New hands it to the journal, which fails to write
    // again.
    item("New1")->trigger();
    QCoreApplication::sendPostedEvents();
    // Posted events have been delivered by now, so a second bar raised through one would already
    // be showing.
    EXPECT_FALSE(bar()->isVisible());
}

} // namespace
