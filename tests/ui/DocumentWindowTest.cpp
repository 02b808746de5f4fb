// The File commands, the page change and the close sequence on the real main window: the
// wiring of each to its handler, the dialogs and the close question, and failures reported
// through the guard.

#include "EnvironmentVariable.h"
#include "FileHelpers.h"
#include "MemoWidget.h"
#include "ModalDriver.h"
#include "NoticeBar.h"
#include "Pagequill.h"
#include "WindowAnswers.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {

// Checks the close question and presses `key` in it.
ModalAnswers::Answer answerQuestion(Qt::Key key) {
    return [key](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Exit..."));
        EXPECT_EQ(box->text(), QStringLiteral("Save changes?"));
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->parentWidget(), nullptr);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
        QTest::keyClick(box, key);
    };
}

class DocumentWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        runtimeFolder.emplace("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        form = std::make_unique<TForm1>();
        memo = form->findChild<MemoWidget*>(QStringLiteral("Memo1"));
        pages = form->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    }
    QAction* item(const char* name) const {
        return form->findChild<QAction*>(QString::fromLatin1(name));
    }
    QString pathOf(const QString& name) const { return documents.filePath(name); }
    // The window's scratch file: temp.htm in the one owner's folder inside the runtime
    // directory's private folder.
    QString scratchPath() const {
        const QDir privateFolder(runtime.filePath(QStringLiteral("pagequill")));
        const QStringList owners = privateFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return owners.size() == 1 ? privateFolder.filePath(owners[0] + QStringLiteral("/temp.htm"))
                                  : QStringLiteral("<not one scratch folder>");
    }

    // Starts the window with `path` named on the command line and waits for its first
    // activation to read it.
    void startWith(const QString& path) {
        form->setDocumentArgument(QFile::encodeName(path));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(pages->isEnabled());
    }
    QTemporaryDir runtime;
    std::optional<EnvironmentVariable> runtimeFolder;
    QTemporaryDir documents;
    std::unique_ptr<TForm1> form;
    MemoWidget* memo = nullptr;
    QTabWidget* pages = nullptr;
};

TEST_F(DocumentWindowTest, NewEnablesThePagesAndBothSaveItems) {
    EXPECT_FALSE(pages->isEnabled());
    EXPECT_FALSE(item("Save2")->isEnabled());
    EXPECT_FALSE(item("Save1")->isEnabled());
    item("New1")->trigger();
    EXPECT_TRUE(pages->isEnabled());
    EXPECT_TRUE(item("Save2")->isEnabled());
    EXPECT_TRUE(item("Save1")->isEnabled());
    EXPECT_EQ(fileBytes(scratchPath()), "");
}

TEST_F(DocumentWindowTest, CommandLineDocumentIsReadAtTheFirstActivation) {
    putFile(pathOf(QStringLiteral("page.htm")), "<p>\n");
    startWith(pathOf(QStringLiteral("page.htm")));
    EXPECT_EQ(memo->documentText(), "<p>\r\n");
    EXPECT_TRUE(item("Save2")->isEnabled());
}

// Drops the activations of the window it watches, as a window system does that shows new
// windows without activating them (focus-stealing prevention).
class WithoutActivation : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::WindowActivate;
    }
};

// A window shown but never activated reads the command-line document as soon as it is
// exposed, and only then: an activation that comes later reads nothing.
TEST_F(DocumentWindowTest, CommandLineDocumentIsReadOnceTheWindowIsExposedWithoutActivation) {
    const QString path = pathOf(QStringLiteral("page.htm"));
    putFile(path, "<p>\n");
    WithoutActivation withoutActivation;
    form->installEventFilter(&withoutActivation);
    form->setDocumentArgument(QFile::encodeName(path));
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->isEnabled(); }));
    EXPECT_EQ(memo->documentText(), "<p>\r\n");

    putFile(path, "changed on disk");
    form->removeEventFilter(&withoutActivation);
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form.get(), &activation);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(memo->documentText(), "<p>\r\n");
}

// Switching pages saves the named document in both directions.
TEST_F(DocumentWindowTest, PageChangeWritesTheNamedDocument) {
    const QString path = pathOf(QStringLiteral("page.htm"));
    putFile(path, "old");
    startWith(path);
    memo->replaceText("typed on the page");
    pages->setCurrentIndex(0);
    EXPECT_EQ(fileBytes(path), "typed on the page");
    memo->replaceText("and back");
    pages->setCurrentIndex(1);
    EXPECT_EQ(fileBytes(path), "and back");
}

// A FIFO named on the command line: refused at once, reported, and not the document, so that
// the page change writes the scratch file rather than the FIFO.
TEST_F(DocumentWindowTest, CommandLineFifoIsRefusedAtOnce) {
    const QString fifo = pathOf(QStringLiteral("fifo.htm"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString report;
    withAnswers({readReport(report)}, [&] { startWith(fifo); });
    EXPECT_EQ(report, QStringLiteral("Cannot open file ") + fifo +
                          QStringLiteral(".\nNot a regular file."));
    EXPECT_EQ(memo->documentText().toByteArray(), "");
    memo->replaceText("typed");
    pages->setCurrentIndex(pages->currentIndex() == 0 ? 1 : 0);
    EXPECT_EQ(fileBytes(scratchPath()), "typed");
}

TEST_F(DocumentWindowTest, OpenOfAMissingFileIsReportedThroughTheGuard) {
    const QString missing = pathOf(QStringLiteral("missing.htm"));
    QString report;
    withAnswers({choose(missing), readReport(report)}, [&] { item("Open1")->trigger(); });
    EXPECT_EQ(report, QStringLiteral("Cannot open file ") + missing +
                          QStringLiteral(".\nNo such file or directory."));
    EXPECT_FALSE(pages->isEnabled());
}

// The dialogs are built when first shown, each once, and keep their settings.
TEST_F(DocumentWindowTest, FileDialogsHaveTheDocumentFilters) {
    QList<QFileDialog*> shown;
    auto inspectAndCancel = [&shown](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        shown.append(dialog);
        dialog->reject();
    };
    withAnswers({inspectAndCancel}, [&] { item("Open1")->trigger(); });
    withAnswers({inspectAndCancel}, [&] { item("Open1")->trigger(); });
    item("New1")->trigger();
    withAnswers({inspectAndCancel}, [&] { item("Save1")->trigger(); });
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(shown[0], form->findChild<QFileDialog*>(QStringLiteral("OpenDialog1")));
    EXPECT_EQ(shown[2], form->findChild<QFileDialog*>(QStringLiteral("SaveDialog1")));
    for (QFileDialog* dialog : {shown[0], shown[2]}) {
        EXPECT_EQ(dialog->nameFilters(),
                  (QStringList{QStringLiteral("htm (*.htm)"), QStringLiteral("html (*.html)"),
                               QStringLiteral("txt (*.txt)"), QStringLiteral("All (*)")}));
    }
    EXPECT_EQ(shown[0]->fileMode(), QFileDialog::AnyFile);
    EXPECT_FALSE(shown[2]->testOption(QFileDialog::DontConfirmOverwrite));
}

// Types `name` in the file dialog, in `folder`, picks the name filter `filter`, and accepts it
// from the dialog's own event loop, where the dialog may ask a question of its own.
ModalAnswers::Answer typeName(const QString& folder, const QString& name, int filter) {
    return [=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        dialog->setDirectory(folder);
        dialog->selectNameFilter(dialog->nameFilters().at(filter));
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(edit);
        edit->setText(name);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
}

// Answers the save dialog's question before replacing `name` with `button`.
ModalAnswers::Answer answerReplace(const QString& name, QMessageBox::StandardButton button) {
    return [=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->text().contains(name + QStringLiteral(" already exists")))
            << box->text().toStdString();
        auto* dialog = qobject_cast<QFileDialog*>(box->parentWidget());
        ASSERT_TRUE(dialog);
        box->button(button)->click();
        // Not replacing leaves the dialog open, for another name or Cancel.
        if (button == QMessageBox::No)
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    };
}

constexpr int kHtmFilter = 0;
constexpr int kAllFilter = 3;

// Open takes exactly the name typed, whatever the filter: never "notes.htm" for "notes".
TEST_F(DocumentWindowTest, OpenOpensExactlyTheTypedName) {
    putFile(pathOf(QStringLiteral("notes")), "notes without a suffix");
    putFile(pathOf(QStringLiteral("notes.htm")), "notes.htm");
    for (const int filter : {kHtmFilter, kAllFilter}) {
        memo->replaceText("");
        withAnswers({typeName(documents.path(), QStringLiteral("notes"), filter)},
                    [&] { item("Open1")->trigger(); });
        EXPECT_EQ(memo->documentText(), "notes without a suffix");
    }
    memo->replaceText("edited");
    pages->setCurrentIndex(0);
    EXPECT_EQ(fileBytes(pathOf(QStringLiteral("notes"))), "edited");
    EXPECT_EQ(fileBytes(pathOf(QStringLiteral("notes.htm"))), "notes.htm");
}

struct SaveAsCase {
    const char* name;
    const char* typed;
    std::vector<const char*> existing;
    const char* written;                                // the file that gets the text, or nullptr
    std::optional<QMessageBox::StandardButton> replace; // the answer to the question, if asked
};

void PrintTo(const SaveAsCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveAsDialogCases : public DocumentWindowTest,
                          public testing::WithParamInterface<SaveAsCase> {};

// "htm" is added only to a name without an extension for which no file exists, and the dialog
// asks before it replaces a file.
TEST_P(SaveAsDialogCases, NameTheFileAndAskBeforeReplacing) {
    for (const char* name : GetParam().existing)
        putFile(pathOf(QString::fromUtf8(name)), "was there");
    item("New1")->trigger();
    memo->replaceText("saved as");
    std::vector<ModalAnswers::Answer> answers{
        typeName(documents.path(), QString::fromUtf8(GetParam().typed), kAllFilter)};
    if (GetParam().replace) {
        answers.push_back(answerReplace(
            QString::fromUtf8(GetParam().written ? GetParam().written : GetParam().typed),
            *GetParam().replace));
    }

    withAnswers(answers, [&] { item("Save1")->trigger(); });
    for (const char* name : GetParam().existing) {
        const bool written = GetParam().written && QByteArray(name) == GetParam().written;
        EXPECT_EQ(fileBytes(pathOf(QString::fromUtf8(name))), written ? "saved as" : "was there")
            << name;
    }
    if (GetParam().written) {
        EXPECT_EQ(fileBytes(pathOf(QString::fromUtf8(GetParam().written))), "saved as");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAsDialogCases,
    testing::Values(
        SaveAsCase{"NewNameGetsTheSuffix", "chosen", {}, "chosen.htm", std::nullopt},
        SaveAsCase{"NameWithAnExtensionKeepsIt", "chosen.txt", {}, "chosen.txt", std::nullopt},
        SaveAsCase{"ExistingNameWithoutSuffixIsAsked",
                   "notes",
                   {"notes", "notes.htm"},
                   "notes",
                   QMessageBox::Yes},
        SaveAsCase{
            "SuffixedExistingFileIsAsked", "page", {"page.htm"}, "page.htm", QMessageBox::Yes},
        SaveAsCase{"NoKeepsTheFile", "page.htm", {"page.htm"}, nullptr, QMessageBox::No}),
    [](const testing::TestParamInfo<SaveAsCase>& info) { return info.param.name; });

TEST_F(DocumentWindowTest, EscapeInTheCloseQuestionKeepsTheWindowAndTheScratchFile) {
    const QString path = pathOf(QStringLiteral("page.htm"));
    putFile(path, "saved");
    item("New1")->trigger();
    startWith(path);
    memo->replaceText("edited");
    withAnswers({answerQuestion(Qt::Key_Escape)}, [&] { item("Exit1")->trigger(); });
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(fileBytes(path), "saved");
    EXPECT_EQ(fileBytes(scratchPath()), "");
}

TEST_F(DocumentWindowTest, YesInTheCloseQuestionSavesAndCloses) {
    const QString path = pathOf(QStringLiteral("page.htm"));
    putFile(path, "saved");
    item("New1")->trigger();
    startWith(path);
    memo->replaceText("edited");
    withAnswers({answerQuestion(Qt::Key_Return)}, [&] { form->close(); });
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(fileBytes(path), "edited");
    EXPECT_FALSE(QFile::exists(scratchPath()));
}

TEST_F(DocumentWindowTest, FailedYesIsReportedAndKeepsTheWindowOpen) {
    const QString path = pathOf(QStringLiteral("read-only.htm"));
    putFile(path, "read-only");
    QFile::setPermissions(path, QFile::ReadOwner);
    startWith(path);
    memo->replaceText("edited");
    QString report;
    withAnswers({answerQuestion(Qt::Key_Return), readReport(report)}, [&] { form->close(); });
    EXPECT_EQ(report, QStringLiteral("Cannot create file ") + path +
                          QStringLiteral(".\nPermission denied."));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(fileBytes(path), "read-only");
}

// Another program changes the open file: an unedited text takes it at once, keeping the caret's
// line; an edited one shows the bar, whose "Keep mine" lets the page change write the editor's
// text over that version.
TEST_F(DocumentWindowTest, ChangesOnDiskAreFollowedOrOfferedInTheBar) {
    const QString path = pathOf(QStringLiteral("page.htm"));
    QByteArray lines;
    for (int line = 0; line < 50; ++line)
        lines += "line " + QByteArray::number(line) + "\r\n";
    putFile(path, lines);
    startWith(path);
    memo->setCursorPosition(30, 2);
    putFile(path, "changed\r\n" + lines);
    EXPECT_TRUE(QTest::qWaitFor([&] { return memo->documentText().startsWith("changed"); }));
    int line = 0;
    int index = 0;
    memo->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 30);

    auto* bar = form->findChild<NoticeBar*>(QStringLiteral("DiskChangeBar"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isHidden());
    memo->replaceText("mine");
    putFile(path, "theirs");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->isHidden(); }));
    EXPECT_EQ(bar->message(), path + QStringLiteral(" was changed on disk by another program."));
    EXPECT_EQ(memo->documentText(), "mine");
    // One row in a narrow window: the message is shortened, whole in its tooltip.
    form->resize(420, 400);
    QTRY_COMPARE(bar->width(), bar->parentWidget()->contentsRect().width());
    const int row = bar->findChild<QPushButton*>(QStringLiteral("keepMine"))->sizeHint().height();
    EXPECT_LE(bar->height(), row + 2 * bar->frameWidth() + 6);
    EXPECT_EQ(bar->findChild<QLabel*>()->toolTip(), bar->message());
    bar->findChild<QPushButton*>(QStringLiteral("keepMine"))->click();
    EXPECT_TRUE(bar->isHidden());
    pages->setCurrentIndex(0);
    EXPECT_EQ(fileBytes(path), "mine");
}

// The page change meets a file changed under the edits: the question names it, and Cancel
// keeps the other program's bytes.
TEST_F(DocumentWindowTest, PageChangeAsksBeforeWritingOverAChange) {
    const QString path = pathOf(QStringLiteral("page.htm"));
    putFile(path, "saved");
    startWith(path);
    memo->replaceText("mine");
    putFile(path, "theirs");
    QString question;
    withAnswers({[&](QWidget* modal) {
                    auto* box = qobject_cast<QMessageBox*>(modal);
                    ASSERT_TRUE(box);
                    question = box->text();
                    QTest::keyClick(box, Qt::Key_Escape);
                }},
                [&] { pages->setCurrentIndex(0); });
    EXPECT_TRUE(question.startsWith(path + QStringLiteral(" was changed on disk")))
        << question.toStdString();
    EXPECT_EQ(fileBytes(path), "theirs");
    EXPECT_EQ(memo->documentText(), "mine");
}

// A PNG opened by its name shows the bar and is left as it is by the page change.
TEST_F(DocumentWindowTest, FileThatIsNotTextShowsTheBarAndIsNotWritten) {
    const QString path = pathOf(QStringLiteral("picture"));
    const QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0", 25);
    putFile(path, png);
    startWith(path);
    auto* bar = form->findChild<NoticeBar*>(QStringLiteral("NotTextBar"));
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(bar->message().startsWith(QStringLiteral("picture is not a text file")));
    pages->setCurrentIndex(0);
    pages->setCurrentIndex(1);
    EXPECT_EQ(fileBytes(path), png);
}

} // namespace
