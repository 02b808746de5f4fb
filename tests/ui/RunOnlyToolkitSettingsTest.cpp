// The toolkit's own settings (the file dialogs' history, the colour dialog's custom colours):
// kept in a folder of the run's own, never in the user's settings.

#include "RunOnlyToolkitSettings.h"
#include "ModalDriver.h"
#include "SettingsFolders.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

void runAndCancel(QDialog& dialog) {
    withAnswers({[&](QWidget*) { dialog.reject(); }}, [&] { dialog.exec(); });
}

TEST(RunOnlyToolkitSettingsTest, TheWindowTestsKeepTheToolkitsSettingsApartFromTheUsers) {
    const QString folder = userSettingsFolder(QSettings::NativeFormat);
    EXPECT_NE(folder, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    EXPECT_TRUE(folder.startsWith(QDir::tempPath() + QLatin1Char('/'))) << folder.toStdString();
}

// Runs and cancels a colour dialog after adding a custom colour, and a file dialog; both write
// the toolkit's settings when they end.
void runTheToolkitsDialogs() {
    QColorDialog::setCustomColor(0, QColor(1, 2, 3));
    QColorDialog colourDialog;
    runAndCancel(colourDialog);
    QFileDialog fileDialog;
    fileDialog.setOption(QFileDialog::DontUseNativeDialog);
    runAndCancel(fileDialog);
}

TEST(RunOnlyToolkitSettingsTest, TheDialogsWriteIntoItsFolderWhichGoesWithIt) {
    // Back to the test program's own folders afterwards, for the tests that follow.
    const SettingsFolders testProgramsFolders;
    QString folder;
    {
        const RunOnlyToolkitSettings settings;
        folder = settings.folder();
        ASSERT_TRUE(QFileInfo(folder).isDir());
        runTheToolkitsDialogs();

        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            EXPECT_EQ(userSettingsFolder(format), folder);
        const QSettings written(QSettings::UserScope, QStringLiteral("QtProject"));
        EXPECT_TRUE(QFileInfo::exists(written.fileName()));
        EXPECT_TRUE(written.contains(QStringLiteral("FileDialog/lastVisited")));
        EXPECT_EQ(written.value(QStringLiteral("Qt/customColors/0")).toUInt(),
                  QColor(1, 2, 3).rgb());
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace
