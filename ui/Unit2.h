#pragma once

#include "AddCommandRunner.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TForm2;
}

// The prompt window: a small tool window with one edit box and a flat OK button. It cannot be
// cancelled: OK and the close box both close it, Enter and Esc do nothing, and whoever asked
// goes on with whatever the edit box holds.
class TForm2 : public QDialog, public ValuePrompt {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // Sets the caption and the edit box's text, shows the window modally and returns the edit
    // box's text once the window has closed, however it was closed.
    QByteArray ask(const QByteArray& caption, const QByteArray& defaultValue) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();

    std::unique_ptr<Ui::TForm2> ui;
};
