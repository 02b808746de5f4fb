#include "Pagequill.h"
#include "ui_Pagequill.h"

#include "AddCommandRunner.h"
#include "AppearanceDialogs.h"
#include "ClosingTagTyping.h"
#include "DesktopPlacement.h"
#include "DiskWatch.h"
#include "DocumentSession.h"
#include "EditorAppearance.h"
#include "FailureReport.h"
#include "FindBar.h"
#include "FormDocumentWindow.h"
#include "FormFonts.h"
#include "FragmentCatalogue.h"
#include "GoToLine.h"
#include "KeyboardAccess.h"
#include "LiveMarkupCheck.h"
#include "MarkupProblemMarks.h"
#include "NoticeBar.h"
#include "PreviewPane.h"
#include "ReadmeLookup.h"
#include "SidePreview.h"
#include "TextRecovery.h"
#include "ThemeTable.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QUrl>
#include <QWindow>

#include <stdexcept>

namespace {

// The outer size of the main window, frame included, from which its centred place is computed.
constexpr QSize kOuterSize(544, 375);
// The client area below the menu bar.
constexpr QSize kClientSize(536, 321);

// The form's menu item named `name`. The form lacking it is a fault of the program, which fails
// the start in every build rather than leave a menu item that does nothing.
QAction& menuItem(const QObject& form, const char* name) {
    auto* item = form.findChild<QAction*>(QString::fromLatin1(name));
    if (!item)
        throw std::logic_error(std::string("The main window's form has no menu item ") + name);
    return *item;
}

// Runs `handler` inside the failure report's guard whenever `item` is triggered, for as long as
// `receiver` lives.
template <typename Handler>
void bindGuarded(QAction& item, const QObject& receiver, Handler handler) {
    QObject::connect(&item, &QAction::triggered, &receiver, [handler] { runGuarded(handler); });
}

} // namespace

// Runs documentCommandDone as a document command ends, however it ends.
class TForm1::DocumentCommandDone {
public:
    explicit DocumentCommandDone(TForm1& form) : m_form(form), m_diskHold(*form.m_diskWatch) {}
    ~DocumentCommandDone() { m_form.documentCommandDone(); }
    DocumentCommandDone(const DocumentCommandDone&) = delete;
    DocumentCommandDone& operator=(const DocumentCommandDone&) = delete;

private:
    TForm1& m_form;
    // A change on disk seen while the command runs, in a dialog of its own perhaps, is taken
    // once it ends.
    const DiskWatch::Hold m_diskHold;
};

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>()),
      m_appearanceDialogs(std::make_unique<StandardAppearanceDialogs>()) {
    ui->setupUi(this);
    m_appearance = std::make_unique<EditorAppearance>(*ui->Memo1, *m_appearanceDialogs);
    setFont(formFontInPixels(11));
    const QFont pagesFont = formFontInPixels(12);
    ui->PageControl1->setFont(pagesFont);
    m_appearance->applyStartLook(pagesFont);
    resize(kClientSize.width(), kClientSize.height() + ui->MainMenu1->sizeHint().height());
    bindAddCommands();
    bindViewCommands();
    bindHelpCommands();
    makeNoticeBars();
    m_documentWindow =
        std::make_unique<FormDocumentWindow>(*this, *ui->CppWebBrowser1, *ui->PageControl1,
                                             *ui->Save2, *ui->Save1, *ui->Beside1, *m_notTextBar);
    m_document = std::make_unique<DocumentSession>(*ui->Memo1, *m_documentWindow,
                                                   ScratchFile::inRuntimeFolder());
    ui->SidePreview1->follow(*ui->Memo1, [this] { return m_document->currentFile(); });
    m_recovery = std::make_unique<TextRecovery>(
        *ui->Memo1, *ui->clientLayout, *ui->File1, *ui->Exit1,
        TextRecovery::Document{[this] { return m_document->currentFile(); },
                               [this] { return m_document->fileRecord(); }},
        [this](const QByteArray& path, const QByteArray& text,
               const std::optional<FileRecord>& base) {
            const DocumentCommandDone done(*this);
            runGuarded([&] { m_document->restore(path, text, base); });
        });
    connect(ui->Memo1, &MemoWidget::textReplacing, m_recovery.get(), &TextRecovery::textReplacing);
    connect(ui->Memo1, &MemoWidget::textReplaced, m_recovery.get(), &TextRecovery::textReplaced);
    bindDocumentCommands();
    new KeyboardAccess(*this, *ui->PageControl1); // owned by the window
    bindSearchCommands();
    bindMarkupCommands();
}

TForm1::~TForm1() = default;

void TForm1::setDialogs(TAboutQualmoor* about, TForm2* prompt) {
    m_about = about;
    m_prompt = prompt;
}

void TForm1::setDocumentArgument(const QByteArray& path) {
    m_documentArgument = path;
}

void TForm1::centreOnDesktop() {
    move(desktopCentredPlace(*this, kOuterSize));
}

void TForm1::bindAddCommands() {
    for (const AddCommand& command : addCommands()) {
        bindGuarded(menuItem(*this, command.itemName), *this, [this, &command] {
            runAddCommand(command, *ui->Memo1, *m_prompt, ui->Label1->text().toLocal8Bit());
        });
    }
}

void TForm1::bindHandler(QAction* item, void (TForm1::*handler)()) {
    bindGuarded(*item, *this, [this, handler] { (this->*handler)(); });
}

void TForm1::bindViewCommands() {
    bindHandler(ui->Font1, &TForm1::Font1Click);
    bindHandler(ui->color1, &TForm1::color1Click);
    bindHandler(ui->Beside1, &TForm1::Beside1Click);
    bindHandler(ui->Highlight1, &TForm1::Highlight1Click);
    bindHandler(ui->LineNumbers1, &TForm1::LineNumbers1Click);
    // N3Click to N8Click: one theme each, from the theme table.
    for (const Theme& theme : themes()) {
        bindGuarded(menuItem(*this, theme.itemName), *this,
                    [this, &theme] { m_appearance->applyTheme(theme); });
    }
}

void TForm1::bindHelpCommands() {
    bindHandler(ui->ReadMe1, &TForm1::ReadMe1Click);
    bindHandler(ui->About2, &TForm1::About2Click);
    // "Help" itself carries F1 on the menu bar and has no handler: the key is used up, and
    // nothing happens.
    ui->About1->menuAction()->setShortcut(Qt::Key_F1);
}

void TForm1::bindDocumentCommands() {
    bindHandler(ui->New1, &TForm1::New1Click);
    bindHandler(ui->Open1, &TForm1::Open1Click);
    bindHandler(ui->Save2, &TForm1::Save2Click);
    bindHandler(ui->Save1, &TForm1::Save1Click);
    bindHandler(ui->Exit1, &TForm1::Exit1Click);
    connect(ui->PageControl1, &QTabWidget::currentChanged, this,
            [this] { runGuarded([this] { PageControl1Change(); }); });
}

void TForm1::bindSearchCommands() {
    ui->FindBar1->attach(*ui->Memo1);
    bindHandler(ui->Find1, &TForm1::Find1Click);
    bindHandler(ui->FindNext1, &TForm1::FindNext1Click);
    bindHandler(ui->FindPrevious1, &TForm1::FindPrevious1Click);
    bindHandler(ui->Replace1, &TForm1::Replace1Click);
    bindHandler(ui->GoToLine1, &TForm1::GoToLine1Click);
    m_documentWindow->enableWithDocument(
        {ui->Find1, ui->FindNext1, ui->FindPrevious1, ui->Replace1, ui->GoToLine1});
}

void TForm1::bindMarkupCommands() {
    m_markupCheck = new LiveMarkupCheck(
        *ui->Memo1, [this] { return QFile::decodeName(m_document->currentFile()); });
    ui->editingLayout->insertWidget(ui->editingLayout->indexOf(ui->EditingSplitter) + 1,
                                    &m_markupCheck->bar());
    bindHandler(ui->CheckMarkup1, &TForm1::CheckMarkup1Click);
    bindHandler(ui->NextProblem1, &TForm1::NextProblem1Click);
    bindHandler(ui->PreviousProblem1, &TForm1::PreviousProblem1Click);
    new ClosingTagTyping(*ui->Memo1, [this] {
        return ui->Highlight1->isChecked() || ui->CheckMarkup1->isChecked();
    }); // owned by the editor
}

void TForm1::makeNoticeBars() {
    m_notTextBar = new NoticeBar(QStringLiteral("NotTextBar"), ui->TabSheet2);
    m_diskChangeBar = new NoticeBar(QStringLiteral("DiskChangeBar"), ui->TabSheet2);
    m_diskChangeBar->addButton(QStringLiteral("Reload"), QStringLiteral("reload"), [this] {
        runGuarded([this] {
            const TextRecovery::Command command(*m_recovery, "Reload");
            const DocumentCommandDone done(*this);
            m_document->reloadFromDisk();
        });
    });
    m_diskChangeBar->addButton(QStringLiteral("Keep mine"), QStringLiteral("keepMine"), [this] {
        runGuarded([this] {
            const TextRecovery::Command command(*m_recovery, "Keep mine");
            m_document->keepEditorText();
        });
    });
    ui->editingLayout->insertWidget(0, m_notTextBar);
    ui->editingLayout->insertWidget(0, m_diskChangeBar);
    m_diskWatch = new DiskWatch([this] { FileChangedOnDisk(); }, this);
}

void TForm1::documentCommandDone() {
    m_diskChangeBar->hide();
    m_diskWatch->watch(m_document->currentFile());
    ui->SidePreview1->documentCommandDone();
    m_markupCheck->documentCommandDone();
}

void TForm1::FileChangedOnDisk() {
    int line = 0;
    int index = 0;
    ui->Memo1->getCursorPosition(&line, &index);
    const int firstVisible = ui->Memo1->firstVisibleLine();
    runGuarded([&] {
        const TextRecovery::Command command(*m_recovery, "Reload");
        const DocumentSession::DiskNotice notice = m_document->noticeDiskChange();
        if (notice.kind == DocumentSession::DiskNotice::Reloaded) {
            m_diskChangeBar->hide();
            const int lastLine = qMax(0, ui->Memo1->lines() - 1);
            ui->Memo1->setCursorPosition(qMin(line, lastLine), 0);
            ui->Memo1->setFirstVisibleLine(firstVisible);
        } else if (notice.kind == DocumentSession::DiskNotice::Pending) {
            m_diskChangeBar->findChild<QWidget*>(QStringLiteral("reload"))
                ->setVisible(notice.canReload);
            m_diskChangeBar->showMessage(QString::fromLocal8Bit(notice.what));
        }
    });
    m_diskWatch->watch(m_document->currentFile());
}

void TForm1::Font1Click() {
    m_appearance->chooseFont(this);
}

void TForm1::color1Click() {
    m_appearance->chooseBackground(this);
}

void TForm1::Highlight1Click() {
    m_appearance->highlightMarkup(ui->Highlight1->isChecked());
}

void TForm1::CheckMarkup1Click() {
    const bool on = ui->CheckMarkup1->isChecked();
    m_markupCheck->setOn(on);
    ui->NextProblem1->setEnabled(on);
    ui->PreviousProblem1->setEnabled(on);
}

void TForm1::NextProblem1Click() {
    showEditingPage();
    m_markupCheck->marks().goToNext();
}

void TForm1::PreviousProblem1Click() {
    showEditingPage();
    m_markupCheck->marks().goToPrevious();
}

void TForm1::LineNumbers1Click() {
    ui->Memo1->setLineNumbers(ui->LineNumbers1->isChecked());
}

void TForm1::showEditingPage() {
    ui->PageControl1->setCurrentIndex(0);
}

void TForm1::Find1Click() {
    showEditingPage();
    ui->FindBar1->openFind();
}

void TForm1::FindNext1Click() {
    showEditingPage();
    ui->FindBar1->findNext();
}

void TForm1::FindPrevious1Click() {
    showEditingPage();
    ui->FindBar1->findPrevious();
}

void TForm1::Replace1Click() {
    showEditingPage();
    ui->FindBar1->openReplace();
}

void TForm1::GoToLine1Click() {
    showEditingPage();
    goToLine(*ui->Memo1, this);
    ui->Memo1->setFocus(Qt::OtherFocusReason);
}

void TForm1::Beside1Click() {
    const bool on = ui->Beside1->isChecked();
    try {
        ui->SidePreview1->setOn(on);
    } catch (...) {
        ui->Beside1->setChecked(false);
        throw;
    }
    if (on && !m_sidePreviewPlaced) {
        // Half and half the first time; after that the divider stays where the user left it.
        m_sidePreviewPlaced = true;
        const int half = ui->EditingSplitter->width() / 2;
        ui->EditingSplitter->setSizes({half, ui->EditingSplitter->width() - half});
    }
}

void TForm1::ReadMe1Click() {
    // The read-me in the current directory, else the copy installed with the program; it opens
    // in the desktop's own viewer, nothing waits for it and no result is reported.
    const std::optional<QString> readme =
        findReadme(QDir::currentPath(), QStringLiteral(PAGEQUILL_INSTALLED_README));
    if (readme)
        QDesktopServices::openUrl(QUrl::fromLocalFile(*readme));
}

void TForm1::About2Click() {
    m_about->exec();
}

void TForm1::activateOnce() {
    if (m_activatedOnce)
        return;
    m_activatedOnce = true;
    QMetaObject::invokeMethod(
        this, [this] { runGuarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
}

bool TForm1::event(QEvent* event) {
    // The window first comes up at its first activation or, where the window system shows new
    // windows without activating them, at its first exposure on screen: the first of the two
    // reads the document named on the command line, and nothing later does.
    if (event->type() == QEvent::WindowActivate)
        activateOnce();
    else if (event->type() == QEvent::Show && windowHandle() && !m_activatedOnce)
        windowHandle()->installEventFilter(this);
    return QMainWindow::event(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        activateOnce();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Cancel in the close question, or a failure, keeps the window open.
    event->setAccepted(runGuarded([this] { FormClose(); }));
}

void TForm1::FormActivate() {
    const TextRecovery::Command command(*m_recovery, "Open");
    const DocumentCommandDone done(*this);
    m_document->openArgument(m_documentArgument);
    // Only a document that was read: the engine loads while the window is idle, so that the
    // first page change only hands it the file.
    if (!m_document->currentFile().isEmpty())
        ui->CppWebBrowser1->prepareWhenIdle();
}

void TForm1::FormClose() {
    const DiskWatch::Hold diskHold(*m_diskWatch);
    m_document->close();
    m_recovery->closed();
}

void TForm1::New1Click() {
    const TextRecovery::Command command(*m_recovery, "New");
    const DocumentCommandDone done(*this);
    m_document->newDocument();
}

void TForm1::Open1Click() {
    const TextRecovery::Command command(*m_recovery, "Open");
    const DocumentCommandDone done(*this);
    m_document->open();
}

void TForm1::Save2Click() {
    const DocumentCommandDone done(*this);
    m_document->save();
}

void TForm1::Save1Click() {
    const TextRecovery::Command command(*m_recovery, "Save as");
    const DocumentCommandDone done(*this);
    m_document->saveAs();
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::PageControl1Change() {
    const TextRecovery::Command command(*m_recovery, "Page change");
    const DocumentCommandDone done(*this);
    m_document->changePage();
}
