#include "Unit2.h"
#include "ui_Unit2.h"

#include <QKeyEvent>

namespace {

// Where the window first shows, on the screen; later it shows where it was last closed.
constexpr QPoint kFirstPlace(210, 127);
constexpr QSize kClientSize(281, 130);

} // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TForm2>()) {
    ui->setupUi(this);
    setFixedSize(kClientSize);
    move(kFirstPlace);
    connect(ui->Button1, &QToolButton::clicked, this, &TForm2::Button1Click);
}

QByteArray TForm2::ask(const QByteArray& caption, const QByteArray& defaultValue) {
    setWindowTitle(QString::fromLocal8Bit(caption));
    // A screen reader names the edit box by the question.
    ui->Edit1->setAccessibleName(windowTitle());
    ui->Edit1->setText(QString::fromLocal8Bit(defaultValue));
    exec();
    return ui->Edit1->text().toLocal8Bit();
}

void TForm2::Button1Click() {
    close();
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    // No default and no cancel button: Enter and Esc do not close the window.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui->Edit1->setFocus(Qt::OtherFocusReason);
    ui->Edit1->selectAll();
}

TForm2::~TForm2() = default;
