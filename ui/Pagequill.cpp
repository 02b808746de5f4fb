#include "Pagequill.h"
#include "ui_Pagequill.h"

#include "AddCommandRunner.h"
#include "DocumentSession.h"
#include "FailureReport.h"
#include "FormDocumentWindow.h"
#include "FragmentCatalogue.h"
#include "Unit2.h"

#include <QCloseEvent>
#include <QScreen>

namespace {

// The outer size of the main window, frame included, from which its centred place is computed.
constexpr int kOuterWidth = 544;
constexpr int kOuterHeight = 375;
// The client area below the menu bar.
constexpr QSize kClientSize(536, 321);

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>()) {
    ui->setupUi(this);
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    QFont pagesFont(QStringLiteral("MS Sans Serif"));
    pagesFont.setPixelSize(12);
    ui->PageControl1->setFont(pagesFont);
    resize(kClientSize.width(), kClientSize.height() + ui->MainMenu1->sizeHint().height());
    bindAddCommands();
    bindShortcutOnlyItems();
    m_documentWindow = std::make_unique<FormDocumentWindow>(
        *this, *ui->CppWebBrowser1, *ui->PageControl1, *ui->Save2, *ui->Save1);
    m_document = std::make_unique<DocumentSession>(*ui->Memo1, *m_documentWindow,
                                                   ScratchFile::inRuntimeFolder());
    bindDocumentCommands();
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
    const QRect desktop = screen()->virtualGeometry();
    move(desktop.left() + qMax(0, (desktop.width() - kOuterWidth) / 2),
         desktop.top() + qMax(0, (desktop.height() - kOuterHeight) / 2));
}

void TForm1::bindAddCommands() {
    for (const AddCommand& command : addCommands()) {
        auto* item = findChild<QAction*>(QString::fromLatin1(command.itemName));
        Q_ASSERT(item);
        connect(item, &QAction::triggered, this, [this, &command] {
            runGuarded([this, &command] {
                runAddCommand(command, *ui->Memo1, *m_prompt, ui->Label1->text().toLocal8Bit());
            });
        });
    }
}

void TForm1::bindShortcutOnlyItems() {
    // "Help" carries F1 on the menu bar and has no handler: the key is used up, nothing happens.
    ui->About1->menuAction()->setShortcut(Qt::Key_F1);
}

bool TForm1::event(QEvent* event) {
    // The first activation reads the document named on the command line; later ones do nothing.
    if (event->type() == QEvent::WindowActivate && !m_activatedOnce) {
        m_activatedOnce = true;
        QMetaObject::invokeMethod(
            this, [this] { runGuarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
    }
    return QMainWindow::event(event);
}

void TForm1::bindDocumentCommands() {
    const std::pair<QAction*, void (TForm1::*)()> commands[] = {
        {ui->New1, &TForm1::New1Click},   {ui->Open1, &TForm1::Open1Click},
        {ui->Save2, &TForm1::Save2Click}, {ui->Save1, &TForm1::Save1Click},
        {ui->Exit1, &TForm1::Exit1Click},
    };
    for (const auto& [item, handler] : commands) {
        connect(item, &QAction::triggered, this,
                [this, handler = handler] { runGuarded([this, handler] { (this->*handler)(); }); });
    }
    connect(ui->PageControl1, &QTabWidget::currentChanged, this,
            [this] { runGuarded([this] { PageControl1Change(); }); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Cancel in the close question, or a failure, keeps the window open.
    event->setAccepted(runGuarded([this] { FormClose(); }));
}

void TForm1::FormActivate() {
    m_document->openArgument(m_documentArgument);
}

void TForm1::FormClose() {
    m_document->close();
}

void TForm1::New1Click() {
    m_document->newDocument();
}

void TForm1::Open1Click() {
    m_document->open();
}

void TForm1::Save2Click() {
    m_document->save();
}

void TForm1::Save1Click() {
    m_document->saveAs();
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::PageControl1Change() {
    m_document->changePage();
}
