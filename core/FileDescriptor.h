#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <sys/stat.h>

// The few POSIX file steps that the document file, its in-place writer and the scratch file
// share.

// Owns a file descriptor and closes it when it leaves scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : m_fd(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Writes the whole of `text` at the descriptor's offset; a write that stops short (a full disk,
// a file size limit, an I/O error) throws EWriteError naming the file as `path`.
void writeAll(int fd, QByteArrayView text, const QByteArray& path);

// The folder that holds the file at `path`: "." for a bare name, "/" for a name in the root.
QByteArray folderOf(const QByteArray& path);

// The file that `path` names once the symbolic links at its end are followed, whether or not
// that file exists yet, so that saving through a link, even one whose file is missing, writes
// the file it names. Links among the folders above are left to the kernel. More links in a row
// than the kernel follows throw EFCreateError.
QByteArray linkTarget(const QByteArray& path);

// Makes the names in the folder at `folder` (a file created, renamed into it or removed from it)
// last through a power cut, as syncing a file does its content. A folder that cannot be opened,
// or a file system that cannot sync a folder, is left as it is; an error of the disk throws
// EWriteError naming the folder.
void syncFolder(const QByteArray& folder);

// Whether two status records describe the same file.
inline bool isSameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}
