#pragma once

#include "MemoWidget.h"
#include "Pagequill.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QAction>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

// The three windows as start-up creates them, with the main window shown and active.
class MainWindowFixture : public testing::Test {
protected:
    void SetUp() override {
        form1.setDialogs(&about, &form2);
        form1.show();
        form1.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form1));
    }

    MemoWidget* memo() { return form1.findChild<MemoWidget*>(QStringLiteral("Memo1")); }
    QTabWidget* pages() { return form1.findChild<QTabWidget*>(QStringLiteral("PageControl1")); }
    QAction* item(const char* name) { return form1.findChild<QAction*>(QString::fromLatin1(name)); }

    // Opens the Editing page with the keyboard focus in the editor, as a user can once a
    // document exists.
    void focusEditor() {
        pages()->setEnabled(true);
        pages()->setCurrentIndex(0);
        memo()->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form1));
        ASSERT_TRUE(memo()->hasFocus());
    }

    TForm1 form1;
    TAboutQualmoor about{&form1};
    TForm2 form2{&form1};
};
