#include "Unit1.h"
#include "ui_Unit1.h"

#include "DesktopPlacement.h"
#include "FailureReport.h"
#include "FormFonts.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QUrl>

namespace {

constexpr QSize kClientSize(265, 177);
const QColor kLinkColour(0, 0, 255);
const QColor kTextColour(0, 0, 128);

QFont aboutFont(int pixelHeight, bool bold, bool underlined) {
    QFont font = formFontInPixels(pixelHeight);
    font.setBold(bold);
    font.setUnderline(underlined);
    return font;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// A text wider than its designed box grows to show it whole, kept inside the client area.
void widenToText(QLabel* label) {
    const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
    if (textWidth <= label->width())
        return;
    const int left = qMax(0, qMin(label->x(), kClientSize.width() - textWidth));
    label->setGeometry(left, label->y(), textWidth, label->height());
}

void openLink(const QLabel* label) {
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + label->text()));
}

} // namespace

TAboutQualmoor::TAboutQualmoor(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TAboutQualmoor>()) {
    ui->setupUi(this);
    setFixedSize(kClientSize);
    setUpLooks();
    // Placed before it is first shown, so that the toolkit does not place it over its owner.
    centreOnDesktop();
    ui->Label1->installEventFilter(this);
    ui->Label2->installEventFilter(this);
    setTabOrder(ui->Button1, ui->Label1);
    setTabOrder(ui->Label1, ui->Label2);
    connect(ui->Button1, &QPushButton::clicked, this,
            [this] { runGuarded([this] { Button1Click(); }); });
}

TAboutQualmoor::~TAboutQualmoor() = default;

void TAboutQualmoor::setUpLooks() {
    setFont(aboutFont(11, false, false));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
    for (QLabel* link : {ui->Label1, ui->Label2}) {
        link->setFont(aboutFont(13, true, true));
        setTextColour(link, kLinkColour);
        link->setCursor(Qt::PointingHandCursor);
    }
    for (QWidget* text : std::initializer_list<QWidget*>{ui->StaticText1, ui->StaticText2,
                                                         ui->StaticText3, ui->Button1}) {
        text->setFont(aboutFont(13, true, false));
        setTextColour(text, kTextColour);
    }
    for (QLabel* label :
         {ui->Label1, ui->Label2, ui->StaticText1, ui->StaticText2, ui->StaticText3})
        widenToText(label);
}

void TAboutQualmoor::centreOnDesktop() {
    // A top-level window is moved by the top-left corner of its frame.
    m_centredSize = frameGeometry().size();
    move(desktopCentredPlace(*this, m_centredSize));
}

void TAboutQualmoor::keepCentredWhileFirstShown() {
    // The window manager may frame the window only after it is shown; the first time the frame
    // is known the box is centred again by it, and never after its first showing.
    if (!m_firstShowingOver && frameGeometry().size() != m_centredSize)
        centreOnDesktop();
}

void TAboutQualmoor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The box opens with the focus on OK; Tab goes on to the links.
    ui->Button1->setFocus(Qt::OtherFocusReason);
    keepCentredWhileFirstShown();
}

void TAboutQualmoor::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    keepCentredWhileFirstShown();
}

void TAboutQualmoor::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    m_firstShowingOver = true;
}

bool TAboutQualmoor::clickLink(QObject* link) {
    if (link == ui->Label1)
        runGuarded([this] { Label1Click(); });
    else if (link == ui->Label2)
        runGuarded([this] { Label2Click(); });
    else
        return false;
    return true;
}

void TAboutQualmoor::markFocus(QLabel* link, bool focused) {
    QPalette palette = link->palette();
    palette.setColor(QPalette::Window, focused ? this->palette().color(QPalette::Highlight)
                                               : this->palette().color(QPalette::Window));
    palette.setColor(QPalette::WindowText,
                     focused ? this->palette().color(QPalette::HighlightedText) : kLinkColour);
    link->setPalette(palette);
    link->setAutoFillBackground(focused);
}

bool TAboutQualmoor::eventFilter(QObject* watched, QEvent* event) {
    // A link is clicked when the left button is released over it, or with Enter or Space while
    // it has the focus.
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
        static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint()))
        clickLink(watched);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
            clickLink(watched))
            return true;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        markFocus(static_cast<QLabel*>(watched), event->type() == QEvent::FocusIn);
    return QDialog::eventFilter(watched, event);
}

void TAboutQualmoor::Label1Click() {
    openLink(ui->Label1);
}

void TAboutQualmoor::Label2Click() {
    openLink(ui->Label2);
}

void TAboutQualmoor::Button1Click() {
    reject();
}
