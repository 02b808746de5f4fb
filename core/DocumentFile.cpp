// The document file, written with POSIX calls rather than QSaveFile: paths stay bytes end to
// end, exactly as the user gave them, where QSaveFile would take them through QString; and a
// save must keep what the file is (its other hard-linked names, owner, access control lists
// and extended attributes, a symbolic link and what it names, a device or a pipe written where
// it is), where QSaveFile's rename makes a new file and its fallback truncates the old one
// before writing.

#include "DocumentFile.h"

#include "Failures.h"
#include "FileDescriptor.h"
#include "FileIdentity.h"
#include "InPlaceWrite.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isLoneBreak(const char* begin, const char* end, const char* at) {
    if (static_cast<unsigned char>(*at) > '\r')
        return false;
    if (*at == '\r')
        return at + 1 == end || at[1] != '\n';
    if (*at == '\n')
        return at == begin || at[-1] != '\r';
    return false;
}

// The size of the file at `fd` now, which is at least `known`.
qint64 sizeNow(int fd, qint64 known) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? qMax<qint64>(status.st_size, known) : known;
}

// Reads a regular file from its start to its end, `expectedSize` bytes unless it changes
// meanwhile; a file that grows past `capacity` is refused as soon as it does.
QByteArray readAll(int fd, qint64 expectedSize, const QByteArray& path, qint64 capacity) {
    // One byte more than expected lets the end be seen without growing the buffer.
    QByteArray bytes(expectedSize + 1, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled > capacity)
            throw textExceedsCapacity(sizeNow(fd, filled), capacity);
        if (filled == bytes.size())
            bytes.resize(qMin(filled * 2, capacity + 1));
        const ssize_t count = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw EFOpenError(path, systemReason(errno));
        if (count == 0)
            break;
        filled += count;
    }
    bytes.truncate(filled);
    return bytes;
}

// Why a regular file may not be written, or nothing when it may. Root passes every permission
// test, so a file that carries no write permission bit at all counts as read-only too.
QByteArray whyReadOnly(const QByteArray& path, const struct stat& status) {
    if (::access(path.constData(), W_OK) != 0)
        return systemReason(errno);
    if ((status.st_mode & 0222) == 0)
        return systemReason(EACCES);
    return {};
}

// Why a file that is not a regular file cannot be read as the document.
QByteArray whyNotReadable(const struct stat& status) {
    return S_ISDIR(status.st_mode) ? systemReason(EISDIR) : QByteArray(kNotARegularFile);
}

// Writes a device or a pipe where it is: such a file cannot be replaced by renaming another
// over it. Opening does not wait for a pipe's reader; a pipe with none cannot be written.
void writeDevice(const QByteArray& path, const QByteArray& target, QByteArrayView text) {
    const Descriptor file(::open(target.constData(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        throw EFCreateError(path, systemReason(errno));
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    writeAll(file.get(), text, target);
}

// Creates the file, which did not exist: the kernel gives it the permissions that the umask or
// the folder's default access control list call for. Its content, then its name in the folder,
// are synced before the save is done, so that neither is lost to a power cut. A failed write
// removes it again.
void createFile(const QByteArray& path, const QByteArray& target, QByteArrayView text) {
    const Descriptor file(
        ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.isOpen())
        throw EFCreateError(path, systemReason(errno));
    try {
        writeAll(file.get(), text, target);
        if (::fsync(file.get()) != 0)
            throw EWriteError(target, systemReason(errno));
        syncFolder(folderOf(target));
    } catch (...) {
        ::unlink(target.constData());
        throw;
    }
}

// Writes the text over the existing file itself, keeping its old content until the new one is
// on disk.
void overwriteFile(const QByteArray& path, const QByteArray& target, QByteArrayView text) {
    const Descriptor file(::open(target.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        throw EFCreateError(path, systemReason(errno));
    overwriteKeepingOldContent(target, file.get(), text);
}

// Writes the text to a temporary file beside the file, with the file's identity, and renames
// it over the file once it is all written and on disk, so that a failed write leaves the file
// whole; the folder is synced after the rename, so that a power cut cannot bring back the old
// file. Where that cannot keep the file's identity (other hard-linked names, an owner or
// attributes that cannot be given, a folder that cannot hold the temporary file, a rename that
// is refused), the file is written in place instead.
bool replaceFile(const QByteArray& path, const QByteArray& target, const struct stat& existing,
                 QByteArrayView text, const std::function<bool()>& lastLook) {
    const auto overwrite = [&] {
        if (lastLook && !lastLook())
            return false;
        overwriteFile(path, target, text);
        return true;
    };
    if (existing.st_nlink > 1)
        return overwrite();
    QByteArray temporary = folderOf(target) + "/.pagequill-XXXXXX";
    const Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.isOpen())
        return overwrite();
    // Taken back before it is removed: in a sticky folder, only its owner may remove it.
    const auto discardTemporary = [&] {
        [[maybe_unused]] const int taken = ::fchown(file.get(), ::geteuid(), ::getegid());
        ::unlink(temporary.constData());
    };
    bool renamed = false;
    try {
        if (copyFileIdentity(target, existing, file.get())) {
            writeAll(file.get(), text, target);
            if (::fsync(file.get()) != 0)
                throw EWriteError(target, systemReason(errno));
            if (lastLook && !lastLook()) {
                discardTemporary();
                return false;
            }
            renamed = ::rename(temporary.constData(), target.constData()) == 0;
        }
    } catch (...) {
        discardTemporary();
        throw;
    }
    if (!renamed) {
        discardTemporary();
        return overwrite();
    }
    syncFolder(folderOf(target));
    return true;
}

} // namespace

QByteArray normaliseLineBreaks(const QByteArray& bytes) {
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    // Counted with memchr, which skips the text between breaks many bytes at a time.
    qint64 loneBreaks = 0;
    for (const char breakByte : {'\r', '\n'}) {
        for (const char* at = begin;
             (at = static_cast<const char*>(std::memchr(at, breakByte, size_t(end - at)))); ++at)
            loneBreaks += isLoneBreak(begin, end, at);
    }
    if (loneBreaks == 0)
        return bytes;

    QByteArray normalised(bytes.size() + loneBreaks, Qt::Uninitialized);
    char* out = normalised.data();
    for (const char* at = begin; at != end; ++at) {
        if (isLoneBreak(begin, end, at)) {
            *out++ = '\r';
            *out++ = '\n';
        } else {
            *out++ = *at;
        }
    }
    return normalised;
}

FileContent readFileContent(const QByteArray& path, qint64 capacity) {
    // Opening does not wait for a pipe's writer; what is not a regular file is then refused
    // before a byte is read. A socket cannot be opened at all.
    const Descriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0)
        throw EFOpenError(path, systemReason(errno));
    if (!S_ISREG(status.st_mode))
        throw EFOpenError(path, whyNotReadable(status));
    if (status.st_size > capacity)
        throw textExceedsCapacity(status.st_size, capacity);
    FileContent content{readAll(file.get(), status.st_size, path, capacity), {}};
    // The size read, should the file have changed while it was read.
    status.st_size = content.bytes.size();
    content.record = recordOf(path, status, content.bytes);
    return content;
}

QByteArray readDocumentFile(const QByteArray& path, qint64 capacity) {
    QByteArray text = normaliseLineBreaks(readFileContent(path, capacity).bytes);
    if (text.size() > capacity)
        throw textExceedsCapacity(text.size(), capacity);
    return text;
}

bool pathExists(const QByteArray& path) {
    struct stat status {};
    return ::stat(path.constData(), &status) == 0;
}

bool writeDocumentFile(const QByteArray& path, QByteArrayView text,
                       const std::function<bool()>& lastLook) {
    const QByteArray target = linkTarget(path);
    struct stat status {};
    if (::stat(target.constData(), &status) != 0) {
        if (errno != ENOENT)
            throw EFCreateError(path, systemReason(errno));
        createFile(path, target, text);
    } else if (S_ISDIR(status.st_mode)) {
        throw EFCreateError(path, systemReason(EISDIR));
    } else if (S_ISREG(status.st_mode)) {
        const QByteArray readOnly = whyReadOnly(target, status);
        if (!readOnly.isEmpty())
            throw EFCreateError(path, readOnly);
        return replaceFile(path, target, status, text, lastLook);
    } else {
        writeDevice(path, target, text);
    }
    return true;
}
