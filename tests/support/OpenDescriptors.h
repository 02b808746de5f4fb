#pragma once

// The descriptors this process holds open, and which of them a helper program it starts would
// inherit: those without close-on-exec.

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

// What the descriptor `fd` is open on, as /proc shows it.
inline QByteArray pathOfDescriptor(int fd) {
    QByteArray target(4096, Qt::Uninitialized);
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t size = ::readlink(link.constData(), target.data(), size_t(target.size()));
    return size < 0 ? QByteArray() : target.left(size);
}

// The descriptors open now; not the one that listing them used, closed since.
inline QSet<int> openDescriptors() {
    QSet<int> found;
    const QStringList names =
        QDir(QStringLiteral("/proc/self/fd"))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (::fcntl(name.toInt(), F_GETFD) >= 0)
            found.insert(name.toInt());
    }
    return found;
}

// What the descriptors open now, beyond those `kept`, that a helper program would inherit are
// open on.
inline QByteArrayList inheritableDescriptors(const QSet<int>& kept) {
    QByteArrayList found;
    for (const int fd : openDescriptors()) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (!kept.contains(fd) && flags >= 0 && !(flags & FD_CLOEXEC))
            found.append(pathOfDescriptor(fd));
    }
    return found;
}
