#pragma once

#include <QDir>
#include <QString>

// Restores the current directory when it leaves scope.
class CurrentDirectory {
public:
    CurrentDirectory() : m_saved(QDir::currentPath()) {}
    ~CurrentDirectory() { QDir::setCurrent(m_saved); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    QString m_saved;
};
