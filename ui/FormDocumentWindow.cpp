#include "FormDocumentWindow.h"

#include "DialogPopupGuard.h"
#include "FailureReport.h"
#include "NoticeBar.h"
#include "PreviewPane.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The save dialog: "htm" is added to a typed name that has no extension only when no file of
// that name exists, and the dialog asks before an existing file is replaced.
class SaveAsDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        setDefaultSuffix(QString());
        const QStringList typed = selectedFiles();
        const bool addSuffix = typed.size() == 1 && !QFileInfo(typed[0]).fileName().contains('.') &&
                               !QFileInfo::exists(typed[0]);
        setDefaultSuffix(addSuffix ? QStringLiteral("htm") : QString());
        QFileDialog::accept();
    }
};

// A file dialog of the main window: the four document filters with the first chosen. It lives
// as long as the window, so each use starts with the name and the filter last chosen in it;
// none of its pop-ups outlives a use.
void setUpFileDialog(QFileDialog& dialog, const char* name, QFileDialog::AcceptMode mode) {
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setAcceptMode(mode);
    dialog.setNameFilters({QStringLiteral("htm (*.htm)"), QStringLiteral("html (*.html)"),
                           QStringLiteral("txt (*.txt)"), QStringLiteral("All (*)")});
    new DialogPopupGuard(dialog);
}

// Runs the dialog modally; the chosen path as bytes, or nothing when the user cancels.
std::optional<QByteArray> choosePath(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    dialog.selectFile(chosen);
    return QFile::encodeName(chosen);
}

} // namespace

FormDocumentWindow::FormDocumentWindow(QWidget& window, PreviewPane& preview, QWidget& pageControl,
                                       QAction& save, QAction& saveAs, QAction& sidePreview,
                                       NoticeBar& notTextBar)
    : m_window(window), m_preview(preview), m_pageControl(pageControl), m_save(save),
      m_saveAs(saveAs), m_sidePreview(sidePreview), m_notTextBar(notTextBar) {}

QFileDialog& FormDocumentWindow::openDialog() {
    if (!m_openDialog) {
        // It opens exactly the name typed, whatever the filter; a name that does not exist is
        // taken, and reading it then fails.
        m_openDialog = new QFileDialog(&m_window);
        setUpFileDialog(*m_openDialog, "OpenDialog1", QFileDialog::AcceptOpen);
        m_openDialog->setFileMode(QFileDialog::AnyFile);
    }
    return *m_openDialog;
}

QFileDialog& FormDocumentWindow::saveDialog() {
    if (!m_saveDialog) {
        m_saveDialog = new SaveAsDialog(&m_window);
        setUpFileDialog(*m_saveDialog, "SaveDialog1", QFileDialog::AcceptSave);
    }
    return *m_saveDialog;
}

std::optional<QByteArray> FormDocumentWindow::chooseFileToOpen() {
    return choosePath(openDialog());
}

std::optional<QByteArray> FormDocumentWindow::chooseFileToSave() {
    return choosePath(saveDialog());
}

CloseAnswer FormDocumentWindow::askToSaveChanges() {
    // No owner window; Escape and the box's close button answer Cancel.
    QMessageBox question(QMessageBox::NoIcon, QStringLiteral("Exit..."),
                         QStringLiteral("Save changes?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    question.setDefaultButton(QMessageBox::Yes);
    question.setEscapeButton(QMessageBox::Cancel);
    switch (question.exec()) {
    case QMessageBox::Yes:
        return CloseAnswer::Yes;
    case QMessageBox::No:
        return CloseAnswer::No;
    default:
        return CloseAnswer::Cancel;
    }
}

DiskChangeAnswer FormDocumentWindow::askAboutDiskChange(const QByteArray& what) {
    QMessageBox question(QMessageBox::Warning, QString::fromUtf8(kProgramTitle),
                         QString::fromLocal8Bit(what) +
                             QStringLiteral("\n\nWrite the text in the editor over it, or load "
                                            "the file as it is on disk?"),
                         QMessageBox::NoButton, &m_window);
    QPushButton* overwrite =
        question.addButton(QStringLiteral("Overwrite"), QMessageBox::DestructiveRole);
    QPushButton* load =
        question.addButton(QStringLiteral("Load from disk"), QMessageBox::AcceptRole);
    QPushButton* cancel = question.addButton(QMessageBox::Cancel);
    overwrite->setObjectName(QStringLiteral("overwrite"));
    load->setObjectName(QStringLiteral("loadFromDisk"));
    question.setDefaultButton(cancel);
    question.setEscapeButton(cancel);
    question.exec();
    if (question.clickedButton() == overwrite)
        return DiskChangeAnswer::Overwrite;
    if (question.clickedButton() == load)
        return DiskChangeAnswer::LoadFromDisk;
    return DiskChangeAnswer::Cancel;
}

bool FormDocumentWindow::askToWriteNotText(const QByteArray& path, const QByteArray& kind) {
    QMessageBox question(QMessageBox::Warning, QString::fromUtf8(kProgramTitle),
                         QString::fromLocal8Bit(path) + QStringLiteral(" is not a text file (") +
                             QString::fromUtf8(kind) +
                             QStringLiteral("): writing the edited text will change it.\n\n"
                                            "Write it?"),
                         QMessageBox::Yes | QMessageBox::Cancel, &m_window);
    question.setDefaultButton(QMessageBox::Cancel);
    return question.exec() == QMessageBox::Yes;
}

void FormDocumentWindow::showNotTextNotice(const QByteArray& path, const QByteArray& kind) {
    if (kind.isEmpty()) {
        m_notTextBar.hide();
        return;
    }
    m_notTextBar.showMessage(QString::fromLocal8Bit(path.mid(path.lastIndexOf('/') + 1)) +
                             QStringLiteral(" is not a text file (") + QString::fromUtf8(kind) +
                             QStringLiteral("): saving it would change it. Pagequill leaves it "
                                            "as it is unless you edit it."));
}

void FormDocumentWindow::showInPreview(const QByteArray& path) {
    m_preview.showFile(path);
}

void FormDocumentWindow::enableDocumentControls() {
    m_pageControl.setEnabled(true);
    m_saveAs.setEnabled(true);
    m_save.setEnabled(true);
    m_sidePreview.setEnabled(true);
    for (QAction* item : m_documentItems)
        item->setEnabled(true);
    // With nothing else focused the page tabs take the keyboard, so Ctrl+Tab switches pages.
    if (!m_pageControl.window()->focusWidget())
        m_pageControl.setFocus();
}
