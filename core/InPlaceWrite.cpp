#include "InPlaceWrite.h"

#include "Failures.h"
#include "FileDescriptor.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The most bytes of the document's name that a backup's name repeats, leaving room in the
// longest name a folder holds for the rest.
constexpr qsizetype kMostNameBytes = 200;

// Copies the first `size` bytes of `from` to `to` at its offset, within the kernel.
bool copyContent(int from, int to, qint64 size) {
    off_t offset = 0;
    while (offset < size) {
        const ssize_t count = ::sendfile(to, from, &offset, size_t(size - offset));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
    }
    return true;
}

void writeContent(int fd, QByteArrayView text, const QByteArray& path) {
    if (::lseek(fd, 0, SEEK_SET) != 0)
        throw EWriteError(path, systemReason(errno));
    writeAll(fd, text, path);
    if (::ftruncate(fd, text.size()) != 0 || ::fsync(fd) != 0)
        throw EWriteError(path, systemReason(errno));
}

bool putBack(int backup, int fd, qint64 size) {
    // Writing back what was there needs no room the old content did not already have.
    return ::lseek(fd, 0, SEEK_SET) == 0 && copyContent(backup, fd, size) &&
           ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
}

// A named copy of a file's old content, synced to disk with its name, kept until it is removed.
class Backup {
public:
    // The copy of the first `size` bytes of `fd`, the file at `path`: beside it, else in the
    // state folder. EWriteError, with the reason the state folder gave, when neither can hold
    // it.
    Backup(const QByteArray& path, int fd, qint64 size) {
        const QByteArray name = path.mid(path.lastIndexOf('/') + 1).left(kMostNameBytes);
        if (make(folderOf(path) + "/." + name, fd, size).isEmpty())
            return;
        const QByteArray reason = make(stateFolder() + '/' + name, fd, size);
        if (!reason.isEmpty())
            throw EWriteError(path, reason);
    }

    int fd() const { return m_file.get(); }
    const QByteArray& path() const { return m_path; }
    void remove() const { ::unlink(m_path.constData()); }

private:
    static QByteArray stateFolder() {
        const QByteArray folder = backupStateFolder();
        QDir().mkpath(QFile::decodeName(folderOf(folder)));
        ::mkdir(folder.constData(), 0700);
        return folder;
    }

    // Makes the copy at `stem` followed by a unique ending; the system's reason when it
    // cannot, else nothing.
    QByteArray make(const QByteArray& stem, int fd, qint64 size) {
        QByteArray path = stem + ".pagequill-backup-XXXXXX";
        Descriptor file(::mkostemp(path.data(), O_CLOEXEC));
        if (!file.isOpen())
            return systemReason(errno);
        try {
            if (!copyContent(fd, file.get(), size) || ::fsync(file.get()) != 0)
                throw EWriteError(path, systemReason(errno));
            syncFolder(folderOf(path));
        } catch (const EWriteError& failure) {
            ::unlink(path.constData());
            return failure.reason();
        }
        m_path = path;
        m_file = std::move(file);
        return {};
    }

    QByteArray m_path;
    Descriptor m_file;
};

} // namespace

const InPlaceSteps kInPlaceSteps{writeContent, putBack};

QByteArray backupStateFolder() {
    QByteArray base = qgetenv("XDG_STATE_HOME");
    if (!base.startsWith('/'))
        base = QFile::encodeName(QDir::homePath()) + "/.local/state";
    return base + "/pagequill";
}

void overwriteKeepingOldContent(const QByteArray& path, int fd, QByteArrayView text,
                                const InPlaceSteps& steps) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw EWriteError(path, systemReason(errno));
    if (!S_ISREG(status.st_mode))
        throw EWriteError(path, kNotARegularFile);
    const Backup backup(path, fd, status.st_size);
    try {
        steps.writeContent(fd, text, path);
    } catch (...) {
        if (!steps.putBack(backup.fd(), fd, status.st_size))
            throw EWriteError(path, backup.path(), currentFailureReason());
        backup.remove();
        throw;
    }
    backup.remove();
}
