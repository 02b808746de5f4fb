#pragma once

#include <QFileInfo>
#include <QSettings>
#include <QString>

// The folder that the user's settings in `format` are read from and written to now.
inline QString userSettingsFolder(QSettings::Format format) {
    return QFileInfo(
               QSettings(format, QSettings::UserScope, QStringLiteral("QtProject")).fileName())
        .path();
}

// Gives the user's settings, in both formats, back the folders they had when it was made, once
// it leaves scope.
class SettingsFolders {
public:
    SettingsFolders()
        : m_native(userSettingsFolder(QSettings::NativeFormat)),
          m_ini(userSettingsFolder(QSettings::IniFormat)) {}
    ~SettingsFolders() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_native);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ini);
    }
    SettingsFolders(const SettingsFolders&) = delete;
    SettingsFolders& operator=(const SettingsFolders&) = delete;

private:
    QString m_native;
    QString m_ini;
};
