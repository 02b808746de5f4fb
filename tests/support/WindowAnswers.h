#pragma once

#include "ModalDriver.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

// Answers for the main window's own modal windows: its file dialogs and the failure report.

// Types `path`'s name in the file dialog, in `path`'s folder, and accepts it.
inline ModalAnswers::Answer choose(const QString& path) {
    return [path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        dialog->setDirectory(QFileInfo(path).path());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(QFileInfo(path).fileName());
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

// Records the failure report's text and dismisses it.
inline ModalAnswers::Answer readReport(QString& text) {
    return [&text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box);
        text = box->text();
        box->accept();
    };
}
