#include "FormDocumentWindow.h"

#include "DialogPopupGuard.h"
#include "PreviewPane.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// A file dialog of the main window: the four document filters with the first chosen, and
// "htm" added to a typed name that has none. It lives as long as the window, so each use
// starts with the name and the filter last chosen in it; none of its pop-ups outlives a use.
QFileDialog* makeFileDialog(QWidget& window, const char* name, QFileDialog::AcceptMode mode) {
    auto* dialog = new QFileDialog(&window);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setAcceptMode(mode);
    dialog->setNameFilters({QStringLiteral("htm (*.htm)"), QStringLiteral("html (*.html)"),
                            QStringLiteral("txt (*.txt)"), QStringLiteral("All (*)")});
    dialog->setDefaultSuffix(QStringLiteral("htm"));
    new DialogPopupGuard(*dialog);
    return dialog;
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
                                       QAction& save, QAction& saveAs, QAction& sidePreview)
    : m_window(window), m_preview(preview), m_pageControl(pageControl), m_save(save),
      m_saveAs(saveAs), m_sidePreview(sidePreview) {}

QFileDialog& FormDocumentWindow::openDialog() {
    if (!m_openDialog) {
        m_openDialog = makeFileDialog(m_window, "OpenDialog1", QFileDialog::AcceptOpen);
        // The open dialog takes a name that does not exist; reading it then fails.
        m_openDialog->setFileMode(QFileDialog::AnyFile);
    }
    return *m_openDialog;
}

QFileDialog& FormDocumentWindow::saveDialog() {
    if (!m_saveDialog) {
        m_saveDialog = makeFileDialog(m_window, "SaveDialog1", QFileDialog::AcceptSave);
        m_saveDialog->setOption(QFileDialog::DontConfirmOverwrite);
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
