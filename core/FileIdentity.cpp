#include "FileIdentity.h"

#include <QList>

#include <cerrno>
#include <optional>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// A list or a value of unknown length read through `query`, which behaves like listxattr or
// getxattr: given no buffer, it tells the size needed. Nothing when the query fails, errno
// telling why.
template <typename Query> std::optional<QByteArray> queried(Query query) {
    // The size may change between the two calls; a few tries are plenty.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = query(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray buffer(size, Qt::Uninitialized);
        const ssize_t filled = query(buffer.data(), size_t(size));
        if (filled >= 0) {
            buffer.truncate(filled);
            return buffer;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// The names in a list of extended attributes, each ended by a zero byte. A file system that
// holds no extended attributes has an empty list.
std::optional<QList<QByteArray>> attributeNames(const std::optional<QByteArray>& list) {
    if (!list)
        return errno == ENOTSUP ? std::optional(QList<QByteArray>()) : std::nullopt;
    QList<QByteArray> names = list->split('\0');
    names.removeAll(QByteArray());
    return names;
}

// Makes the extended attributes of `fd` those of the file at `path`: the ones the new file got
// from its folder (a default access control list) and the other lacks are removed.
bool copyAttributes(const QByteArray& path, int fd) {
    const auto wanted = attributeNames(queried(
        [&](char* buffer, size_t size) { return ::listxattr(path.constData(), buffer, size); }));
    const auto present = attributeNames(
        queried([&](char* buffer, size_t size) { return ::flistxattr(fd, buffer, size); }));
    if (!wanted || !present)
        return false;
    for (const QByteArray& name : *present) {
        if (!wanted->contains(name) && ::fremovexattr(fd, name.constData()) != 0)
            return false;
    }
    for (const QByteArray& name : *wanted) {
        const std::optional<QByteArray> value = queried([&](char* buffer, size_t size) {
            return ::getxattr(path.constData(), name.constData(), buffer, size);
        });
        if (!value ||
            ::fsetxattr(fd, name.constData(), value->constData(), size_t(value->size()), 0) != 0)
            return false;
    }
    return true;
}

} // namespace

bool copyFileIdentity(const QByteArray& path, const struct stat& status, int fd) {
    const mode_t mode = status.st_mode & 07777;
    struct stat created {};
    if (::fstat(fd, &created) != 0 || ::fchmod(fd, mode) != 0 || !copyAttributes(path, fd))
        return false;
    // The owner goes last: once the file is someone else's, only a privileged process may
    // still change its permissions and attributes.
    if (created.st_uid == status.st_uid && created.st_gid == status.st_gid)
        return true;
    if (::fchown(fd, status.st_uid, status.st_gid) != 0)
        return false;
    // A change of owner clears the set-user-ID and set-group-ID bits.
    return (mode & 06000) == 0 || ::fchmod(fd, mode) == 0;
}
