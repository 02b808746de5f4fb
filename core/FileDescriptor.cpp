#include "FileDescriptor.h"

#include "Failures.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

Descriptor::~Descriptor() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

void writeAll(int fd, QByteArrayView text, const QByteArray& path) {
    const char* next = text.data();
    qint64 left = text.size();
    while (left > 0) {
        const ssize_t count = ::write(fd, next, size_t(left));
        if (count < 0 && errno == EINTR)
            continue;
        // A write that takes no byte without an error has no room for one.
        if (count <= 0)
            throw EWriteError(path, systemReason(count < 0 ? errno : ENOSPC));
        next += count;
        left -= count;
    }
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

void syncFolder(const QByteArray& folder) {
    const Descriptor opened(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.isOpen())
        return;
    // EINVAL and EROFS: a file system that keeps no folder to sync, or a read-only one.
    if (::fsync(opened.get()) != 0 && errno != EINVAL && errno != EROFS)
        throw EWriteError(folder, systemReason(errno));
}

namespace {

// The most symbolic links followed in a row, as the kernel allows.
constexpr int kMostLinksFollowed = 40;

} // namespace

QByteArray linkTarget(const QByteArray& path) {
    QByteArray current = path;
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
        const ssize_t size = ::readlink(current.constData(), target.data(), size_t(target.size()));
        if (size < 0)
            return current;
        const QByteArray next = target.left(size);
        current = next.startsWith('/') ? next : folderOf(current) + '/' + next;
    }
    throw EFCreateError(path, systemReason(ELOOP));
}
