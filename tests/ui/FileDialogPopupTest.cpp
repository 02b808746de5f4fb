// The file dialogs leave no pop-up behind: whichever way the user ends Open or Save as after
// typing into the name box, no list of the dialog stays open over the main window, not even
// once the dialog's folder has loaded after it closed; and the name box completes names again
// the next time.

#include "EnvironmentVariable.h"
#include "FileHelpers.h"
#include "MemoWidget.h"
#include "ModalDriver.h"
#include "Pagequill.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// How the user ends the dialog once the name box holds the path.
enum class Ending { EnterInTheNameBox, TheAcceptButton, Escape, DoubleClickOnTheFile };

struct DialogCase {
    const char* name;
    const char* item;   // the File menu item that runs the dialog
    const char* dialog; // the dialog's object name
    Ending ending;
};

const DialogCase kCases[] = {
    {"OpenEnter", "Open1", "OpenDialog1", Ending::EnterInTheNameBox},
    {"OpenButton", "Open1", "OpenDialog1", Ending::TheAcceptButton},
    {"OpenEscape", "Open1", "OpenDialog1", Ending::Escape},
    {"OpenDoubleClick", "Open1", "OpenDialog1", Ending::DoubleClickOnTheFile},
    {"SaveAsEnter", "Save1", "SaveDialog1", Ending::EnterInTheNameBox},
    {"SaveAsButton", "Save1", "SaveDialog1", Ending::TheAcceptButton},
    {"SaveAsEscape", "Save1", "SaveDialog1", Ending::Escape},
    {"SaveAsDoubleClick", "Save1", "SaveDialog1", Ending::DoubleClickOnTheFile},
};

void PrintTo(const DialogCase& dialogCase, std::ostream* out) {
    *out << dialogCase.name;
}

// The pop-up windows on screen: lists, menus.
QStringList openPopups() {
    QStringList popups;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() == Qt::Popup)
            popups << QString::fromLatin1(window->metaObject()->className());
    return popups;
}

class FileDialogPopupTest : public testing::TestWithParam<DialogCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(documents.isValid());
        runtimeFolder.emplace("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        form = std::make_unique<TForm1>();
        putFile(page, "<p>on disk</p>");
        // A document exists, so that Save as is enabled; its text tells whether Open read.
        item("New1")->trigger();
        memo()->replaceText("typed");
    }

    QAction* item(const char* name) const {
        return form->findChild<QAction*>(QString::fromLatin1(name));
    }
    MemoWidget* memo() const { return form->findChild<MemoWidget*>(QStringLiteral("Memo1")); }
    QLineEdit* nameBox() const {
        return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }

    // Waits until the dialog's file model has read `folder`, as it does in the background once
    // a typed path names it.
    void waitForFolder(QSignalSpy& loaded, const QString& folder) {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (const QList<QVariant>& arguments : loaded)
                if (arguments.constFirst().toString() == folder)
                    return true;
            return false;
        }));
    }

    // Ends the dialog as `ending` says. The double click needs the file listed: the dialog
    // shows its folder and the user types only the name's start, so that the name box's list
    // is open when the dialog closes.
    void typeAndEnd(Ending ending, QSignalSpy& loaded) {
        if (ending != Ending::DoubleClickOnTheFile) {
            // Typed in one go, before the folder can load: the list of matches comes later.
            QTest::keyClicks(nameBox(), page);
        }
        switch (ending) {
        case Ending::EnterInTheNameBox:
            QTest::keyClick(nameBox(), Qt::Key_Return);
            break;
        case Ending::Escape:
            QTest::keyClick(nameBox(), Qt::Key_Escape);
            break;
        case Ending::TheAcceptButton: {
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QPushButton* accept = buttons->button(dialog->acceptMode() == QFileDialog::AcceptOpen
                                                      ? QDialogButtonBox::Open
                                                      : QDialogButtonBox::Save);
            QTest::mouseClick(accept, Qt::LeftButton);
            break;
        }
        case Ending::DoubleClickOnTheFile: {
            dialog->setDirectory(documents.path());
            waitForFolder(loaded, documents.path());
            QTest::keyClicks(nameBox(), QStringLiteral("pa"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !openPopups().isEmpty(); }));
            auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            const QModelIndex file = list->model()->index(0, 0, list->rootIndex());
            ASSERT_TRUE(file.isValid());
            const QPoint centre = list->visualRect(file).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
            break;
        }
        }
    }

    // Runs the dialog from its menu item, typing and ending it as the case says, and waits until
    // its folder has loaded after it closed.
    void useDialogOnce() {
        std::unique_ptr<QSignalSpy> loaded;
        withAnswers(
            {[&](QWidget*) {
                // The window builds its dialogs when they are first shown.
                dialog = form->findChild<QFileDialog*>(QString::fromLatin1(GetParam().dialog));
                ASSERT_TRUE(dialog);
                loaded = std::make_unique<QSignalSpy>(dialog->findChild<QFileSystemModel*>(),
                                                      &QFileSystemModel::directoryLoaded);
                // Save as onto the page asks before replacing it: Yes.
                QTimer replace;
                QObject::connect(&replace, &QTimer::timeout, [] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                        box->button(QMessageBox::Yes)->click();
                });
                replace.start(10);
                typeAndEnd(GetParam().ending, *loaded);
                if (dialog->isVisible())
                    dialog->reject();
            }},
            [&] { item(GetParam().item)->trigger(); });
        ASSERT_TRUE(loaded);
        waitForFolder(*loaded, documents.path());
        QCoreApplication::processEvents();
    }

    QTemporaryDir runtime;
    std::optional<EnvironmentVariable> runtimeFolder;
    QTemporaryDir documents;
    const QString page = documents.filePath(QStringLiteral("page.htm"));
    std::unique_ptr<TForm1> form;
    QFileDialog* dialog = nullptr;
};

TEST_P(FileDialogPopupTest, NoPopupOutlivesTheDialog) {
    useDialogOnce();
    EXPECT_TRUE(openPopups().isEmpty()) << openPopups().join(u' ').toStdString();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The dialog did what its ending asks.
    const bool accepted = GetParam().ending != Ending::Escape;
    const bool opening = dialog->acceptMode() == QFileDialog::AcceptOpen;
    EXPECT_EQ(memo()->documentText(), accepted && opening ? "<p>on disk</p>" : "typed");
    EXPECT_EQ(fileBytes(page), accepted && !opening ? "typed" : "<p>on disk</p>");
}

TEST_P(FileDialogPopupTest, TheNameBoxCompletesAgainAtTheNextShowing) {
    useDialogOnce();
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    nameBox()->setFocus();
    nameBox()->clear();
    QTest::keyClicks(nameBox(), documents.filePath(QStringLiteral("pa")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !openPopups().isEmpty(); }));
    dialog->hide();
    EXPECT_TRUE(openPopups().isEmpty()) << openPopups().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, FileDialogPopupTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DialogCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
