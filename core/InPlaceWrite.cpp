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

// A private file in the temporary folder that no other program can open by name and that
// disappears once closed.
Descriptor unnamedTemporaryFile() {
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    Descriptor file(::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (file.isOpen())
        return file;
    // A file system without unnamed files: a named one, unlinked at once.
    QByteArray name = folder + "/.pagequill-backup-XXXXXX";
    file = Descriptor(::mkostemp(name.data(), O_CLOEXEC));
    if (file.isOpen())
        ::unlink(name.constData());
    return file;
}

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

void replaceContent(int fd, QByteArrayView text) {
    if (::lseek(fd, 0, SEEK_SET) != 0)
        throw EWriteError();
    writeAll(fd, text);
    if (::ftruncate(fd, text.size()) != 0 || ::fsync(fd) != 0)
        throw EWriteError();
}

} // namespace

void overwriteKeepingOldContent(int fd, QByteArrayView text) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        throw EWriteError();
    const Descriptor backup = unnamedTemporaryFile();
    if (!backup.isOpen() || !copyContent(fd, backup.get(), status.st_size))
        throw EWriteError();
    try {
        replaceContent(fd, text);
    } catch (const EWriteError&) {
        // Writing back what was there needs no room the old content did not already have.
        if (::lseek(fd, 0, SEEK_SET) == 0 && copyContent(backup.get(), fd, status.st_size) &&
            ::ftruncate(fd, status.st_size) == 0)
            ::fsync(fd);
        throw;
    }
}
