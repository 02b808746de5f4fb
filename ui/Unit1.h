#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutQualmoor;
}

// The About box: the author's particulars and two links to the maker's web sites.
class TAboutQualmoor : public QDialog {
    Q_OBJECT

public:
    explicit TAboutQualmoor(QWidget* parent = nullptr);
    ~TAboutQualmoor() override;

private:
    std::unique_ptr<Ui::TAboutQualmoor> ui;
};
