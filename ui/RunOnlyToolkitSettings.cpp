#include "RunOnlyToolkitSettings.h"

#include <QDir>
#include <QSettings>

RunOnlyToolkitSettings::RunOnlyToolkitSettings()
    : m_folder(QDir::tempPath() + QStringLiteral("/pagequill-settings-XXXXXX")) {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder());
}

QString RunOnlyToolkitSettings::folder() const {
    // Without a temporary folder the settings go below a device file, where no folder can be
    // made: nothing is read and every write fails quietly.
    return m_folder.isValid() ? m_folder.path() : QStringLiteral("/dev/null/pagequill-settings");
}
