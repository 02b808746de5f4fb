#include "Unit1.h"
#include "ui_Unit1.h"

TAboutQualmoor::TAboutQualmoor(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TAboutQualmoor>()) {
    ui->setupUi(this);
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::close);
}

TAboutQualmoor::~TAboutQualmoor() = default;
