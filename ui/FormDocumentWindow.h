#pragma once

#include "DocumentSession.h"

#include <QList>

class NoticeBar;
class PreviewPane;
class QAction;
class QFileDialog;
class QWidget;

// The main window as the document sees it: its open and save dialogs `OpenDialog1` and
// `SaveDialog1`, the close question, the questions asked before writing over a file that
// changed on disk or is not text, the bar saying that the file is not text, the preview, and the
// controls that a document enables.
class FormDocumentWindow : public DocumentWindow {
public:
    // The dialogs are created as children of `window`, which owns them, when first used:
    // building them (their icons above all) is the largest part of the window's start.
    FormDocumentWindow(QWidget& window, PreviewPane& preview, QWidget& pageControl, QAction& save,
                       QAction& saveAs, QAction& sidePreview, NoticeBar& notTextBar);

    std::optional<QByteArray> chooseFileToOpen() override;
    std::optional<QByteArray> chooseFileToSave() override;
    CloseAnswer askToSaveChanges() override;
    DiskChangeAnswer askAboutDiskChange(const QByteArray& what) override;
    bool askToWriteNotText(const QByteArray& path, const QByteArray& kind) override;
    void showNotTextNotice(const QByteArray& path, const QByteArray& kind) override;
    void showInPreview(const QByteArray& path) override;
    void enableDocumentControls() override;
    // Menu items that a document enables besides the page control and the Save items.
    void enableWithDocument(QList<QAction*> items) { m_documentItems = std::move(items); }

private:
    QFileDialog& openDialog();
    QFileDialog& saveDialog();

    QWidget& m_window;
    PreviewPane& m_preview;
    QWidget& m_pageControl;
    QAction& m_save;
    QAction& m_saveAs;
    QAction& m_sidePreview;
    QList<QAction*> m_documentItems;
    NoticeBar& m_notTextBar;
    QFileDialog* m_openDialog = nullptr;
    QFileDialog* m_saveDialog = nullptr;
};
