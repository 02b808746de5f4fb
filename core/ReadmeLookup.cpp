/*
 * Tries the current directory first, so a local read-me hides the installed one; a directory of
 * that name is passed over.
 */
#include "ReadmeLookup.h"

#include <QDir>
#include <QFileInfo>

std::optional<QString> findReadme(const QString& currentDirectory, const QString& installedCopy) {
    const QFileInfo local(QDir(currentDirectory), QString::fromLatin1(kReadmeName));
    if (local.isFile())
        return local.absoluteFilePath();
    if (!installedCopy.isEmpty() && QFileInfo(installedCopy).isFile())
        return installedCopy;
    return std::nullopt;
}
