#pragma once

#include <QByteArray>

#include <sys/stat.h>

// Gives the new file open at `fd` the identity of the existing file at `path`, whose status is
// `status`: its permissions, its extended attributes (access control lists included, which are
// stored as such) and its owner and group. Returns false when any of them cannot be given, as
// when only a privileged process may give a file to another owner.
bool copyFileIdentity(const QByteArray& path, const struct stat& status, int fd);
