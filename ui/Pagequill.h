#pragma once

#include <QMainWindow>

#include <memory>

namespace Ui {
class TForm1;
}

class TForm2;
class TAboutQualmoor;
class EditorAppearance;
class StandardAppearanceDialogs;
class DiskWatch;
class DocumentSession;
class FormDocumentWindow;
class TextRecovery;
class NoticeBar;
class LiveMarkupCheck;

// The main window: the editor and the preview on two pages, the menus, and every command's
// handler. Each handler runs inside the failure report's guard.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The windows that the commands show; start-up creates them after this one.
    void setDialogs(TAboutQualmoor* about, TForm2* prompt);

    // The document path named on the command line, read once the window first comes up: at its
    // first activation or the first time it is exposed on screen, whichever comes first.
    void setDocumentArgument(const QByteArray& path);

    // Places the window at the centre of the desktop, as it first shows.
    void centreOnDesktop();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The binders, which the constructor runs once: each connects menu items, or the page
    // control, to their handlers, every handler running inside the failure report's guard.
    void bindAddCommands();
    void bindViewCommands();
    void bindHelpCommands();
    void bindDocumentCommands();
    void bindSearchCommands();
    // View > "Check markup" with its bar under the editor, the keys that go from problem to
    // problem, and the end tags typed after "</".
    void bindMarkupCommands();
    // Runs `handler` inside the failure report's guard whenever `item` is triggered.
    void bindHandler(QAction* item, void (TForm1::*handler)());
    // Runs FormActivate, once, as soon as the event loop is free.
    void activateOnce();
    // The bars above the editor: the document's file is not text, or it changed on disk.
    void makeNoticeBars();
    // After each document command: the bar about a change on disk is done with, and the watch
    // follows the document's file, which may be a new one.
    void documentCommandDone();
    class DocumentCommandDone;
    // The document's file changed on disk: an unedited text takes it at once, keeping the
    // caret's line and the scroll place; edited text shows the bar.
    void FileChangedOnDisk();

    // The handlers, named after the menu item or the event that runs them.
    void Font1Click();
    void color1Click();
    void Beside1Click();
    void Highlight1Click();
    void CheckMarkup1Click();
    void NextProblem1Click();
    void PreviousProblem1Click();
    void LineNumbers1Click();
    void Find1Click();
    void FindNext1Click();
    void FindPrevious1Click();
    void Replace1Click();
    void GoToLine1Click();
    // The search commands work on the Editing page, which they show first.
    void showEditingPage();
    void ReadMe1Click();
    void About2Click();
    void FormActivate();
    void FormClose();
    void New1Click();
    void Open1Click();
    void Save2Click();
    void Save1Click();
    void Exit1Click();
    void PageControl1Change();

    std::unique_ptr<Ui::TForm1> ui;
    std::unique_ptr<StandardAppearanceDialogs> m_appearanceDialogs;
    std::unique_ptr<EditorAppearance> m_appearance;
    TAboutQualmoor* m_about = nullptr;
    TForm2* m_prompt = nullptr;
    QByteArray m_documentArgument;
    bool m_activatedOnce = false;
    bool m_sidePreviewPlaced = false;
    std::unique_ptr<FormDocumentWindow> m_documentWindow;
    std::unique_ptr<DocumentSession> m_document;
    std::unique_ptr<TextRecovery> m_recovery;
    NoticeBar* m_notTextBar = nullptr;
    NoticeBar* m_diskChangeBar = nullptr;
    DiskWatch* m_diskWatch = nullptr;
    LiveMarkupCheck* m_markupCheck = nullptr;
};
