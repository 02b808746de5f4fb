#include "DocumentFile.h"

#include "Failures.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The amount by which a read of unknown length grows its buffer.
constexpr qint64 kReadChunk = 1 << 20;

// Closes a file descriptor when it leaves scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool isLoneBreak(const char* begin, const char* end, const char* at) {
    if (static_cast<unsigned char>(*at) > '\r')
        return false;
    if (*at == '\r')
        return at + 1 == end || at[1] != '\n';
    if (*at == '\n')
        return at == begin || at[-1] != '\r';
    return false;
}

// Reads everything from `fd` to its end. `expectedSize` sizes the buffer up front so that a
// regular file is read straight into its one allocation.
QByteArray readAll(int fd, qint64 expectedSize, const QByteArray& path, qint64 capacity) {
    // One byte more than expected lets the end be seen without growing the buffer.
    QByteArray bytes(qMin(expectedSize, capacity) + 1, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled > capacity)
            throw EInvalidOperation("Text exceeds memo capacity");
        if (filled == bytes.size())
            bytes.resize(filled + kReadChunk);
        const ssize_t count = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw EFOpenError(path);
        if (count == 0)
            break;
        filled += count;
    }
    bytes.truncate(filled);
    return bytes;
}

void writeAll(int fd, QByteArrayView text) {
    const char* next = text.data();
    qint64 left = text.size();
    while (left > 0) {
        const ssize_t count = ::write(fd, next, size_t(left));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw EWriteError();
        next += count;
        left -= count;
    }
}

// Writes a device or a pipe where it is: such a file cannot be replaced by renaming another
// over it. Opening does not wait for a pipe's reader; a pipe with none cannot be written.
void writeInPlace(const QByteArray& path, QByteArrayView text) {
    const Descriptor file(::open(path.constData(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        throw EFCreateError(path);
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    writeAll(file.get(), text);
}

// A regular file that may not be written. Root passes every permission test, so a file that
// carries no write permission bit at all counts as read-only too.
bool isReadOnly(const QByteArray& path, const struct stat& status) {
    return ::access(path.constData(), W_OK) != 0 || (status.st_mode & 0222) == 0;
}

// The file a path names, following symbolic links, so that replacing it keeps the links.
QByteArray resolvedPath(const QByteArray& path) {
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return path;
    QByteArray result(resolved);
    ::free(resolved);
    return result;
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// The permissions a new file gets: read and write for all, less the process's umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes the whole text to a new file (created or truncated) at `path`.
void writeDirectly(const QByteArray& path, QByteArrayView text) {
    const Descriptor file(::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.isOpen())
        throw EFCreateError(path);
    writeAll(file.get(), text);
}

// Writes the text to a temporary file beside the file and renames it over the file once it is
// all written and on disk, so that a failure leaves the previous file whole. The file keeps
// its permissions and, where allowed, its owner. Where the folder cannot hold the temporary
// file, the file is written directly. Paths stay bytes throughout.
void replaceRegularFile(const QByteArray& path, QByteArrayView text) {
    const QByteArray target = resolvedPath(path);
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    QByteArray temporary = folderOf(target) + "/.pagequill-XXXXXX";
    const Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.isOpen()) {
        if (errno == EACCES || errno == EROFS || errno == EPERM) {
            writeDirectly(path, text);
            return;
        }
        throw EFCreateError(path);
    }
    try {
        if (exists) {
            // Keeps the owner where allowed; otherwise the file becomes ours.
            [[maybe_unused]] const int ownerKept =
                ::fchown(file.get(), existing.st_uid, existing.st_gid);
        }
        ::fchmod(file.get(), exists ? existing.st_mode & 07777 : newFileMode());
        writeAll(file.get(), text);
        if (::fsync(file.get()) != 0)
            throw EWriteError();
        if (::rename(temporary.constData(), target.constData()) != 0)
            throw EFCreateError(path);
    } catch (...) {
        ::unlink(temporary.constData());
        throw;
    }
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

QByteArray readDocumentFile(const QByteArray& path, qint64 capacity) {
    const Descriptor file(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode))
        throw EFOpenError(path);
    const qint64 expectedSize = S_ISREG(status.st_mode) ? qint64(status.st_size) : 0;
    if (expectedSize > capacity)
        throw EInvalidOperation("Text exceeds memo capacity");
    QByteArray text = normaliseLineBreaks(readAll(file.get(), expectedSize, path, capacity));
    if (text.size() > capacity)
        throw EInvalidOperation("Text exceeds memo capacity");
    return text;
}

void writeDocumentFile(const QByteArray& path, QByteArrayView text) {
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) {
        replaceRegularFile(path, text);
        return;
    }
    if (S_ISDIR(status.st_mode) || (S_ISREG(status.st_mode) && isReadOnly(path, status)))
        throw EFCreateError(path);
    if (S_ISREG(status.st_mode))
        replaceRegularFile(path, text);
    else
        writeInPlace(path, text);
}

void writeFileWithoutLinks(const QByteArray& folder, const QByteArray& name,
                           const QByteArray& shownPath, QByteArrayView text) {
    const Descriptor directory(
        ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!directory.isOpen())
        throw EFCreateError(shownPath);
    const Descriptor file(
        ::openat(directory.get(), name.constData(),
                 O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat status {};
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw EFCreateError(shownPath);
    writeAll(file.get(), text);
}
