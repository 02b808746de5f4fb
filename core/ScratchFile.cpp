#include "ScratchFile.h"

#include "Failures.h"
#include "FileDescriptor.h"

#include <QFile>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kScratchName = "temp.htm";
const int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The name of a new owner's folder: the program's process ID, then a count of the owners this
// program has made, so that the name is known before the folder is made.
QByteArray newOwnerName() {
    static std::atomic<int> owners{0};
    return QByteArray::number(::getpid()) + '-' + QByteArray::number(++owners);
}

// The process ID in an owner's folder name, if it is one.
std::optional<pid_t> processOf(const QByteArray& name) {
    const QList<QByteArray> parts = name.split('-');
    bool isNumber = false;
    const pid_t process = parts.size() == 2 ? parts[0].toInt(&isNumber) : 0;
    bool isCount = false;
    if (parts.size() == 2)
        parts[1].toInt(&isCount);
    if (!isNumber || !isCount || process <= 0)
        return std::nullopt;
    return process;
}

bool isRunning(pid_t process) {
    return ::kill(process, 0) == 0 || errno == EPERM;
}

// Why the folder at `name` in the folder `at` cannot be made the user's private folder, open at
// `fd`: made when missing, opened without following a link, the user's own, and kept from
// everyone else. Nothing when it can.
QByteArray whyNotOwnFolder(int at, const char* name, Descriptor& fd) {
    const int makeError = ::mkdirat(at, name, 0700) == 0 ? 0 : errno;
    fd = Descriptor(::openat(at, name, kOpenFolder));
    // A folder that could not be made is missing for the reason it could not be made.
    if (!fd.isOpen())
        return systemReason(errno == ENOENT && makeError != 0 ? makeError : errno);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return systemReason(errno);
    if (status.st_uid != ::geteuid())
        return "The folder belongs to another user";
    if (::fchmod(fd.get(), 0700) != 0)
        return systemReason(errno);
    return {};
}

// Clears away the folders, in the private folder open at `privateFolder`, of owners whose
// program no longer runs. The lock makes sure of it where a process ID has been reused or
// belongs to another PID namespace: a running owner holds its folder's lock, the kernel
// releases it when the program ends.
void removeAbandonedFolders(int privateFolder) {
    // The listing takes a descriptor of its own, closed with it.
    Descriptor listed(::fcntl(privateFolder, F_DUPFD_CLOEXEC, 0));
    DIR* const listing = listed.isOpen() ? ::fdopendir(listed.get()) : nullptr;
    if (!listing)
        return;
    listed.release();
    while (const dirent* entry = ::readdir(listing)) {
        const std::optional<pid_t> process = processOf(entry->d_name);
        if (!process || isRunning(*process))
            continue;
        const Descriptor folder(::openat(privateFolder, entry->d_name, kOpenFolder));
        if (!folder.isOpen() || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        ::unlinkat(folder.get(), kScratchName, 0);
        ::unlinkat(privateFolder, entry->d_name, AT_REMOVEDIR);
    }
    ::closedir(listing);
}

} // namespace

// The owner's folder inside the private folder: made and locked at the first write, checked
// to be still in its place at every write, and removed with its file when the owner goes. When
// it is gone from its place (a tidy-up of the runtime directory removed it, or something else
// stands there), the next write claims a new one, under a new name.
class ScratchFile::OwnFolder {
public:
    explicit OwnFolder(QByteArray privateFolder) : m_privateFolder(std::move(privateFolder)) {
        name(newOwnerName());
    }

    ~OwnFolder() {
        if (isInPlace()) {
            ::unlinkat(m_held.get(), kScratchName, 0);
            ::rmdir(m_path.constData());
        }
    }
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;

    const QByteArray& scratchPath() const { return m_scratchPath; }

    // The folder, open, locked and in its place; a new one when the one held has gone from its
    // place. EFCreateError when none can be made.
    int held() {
        if (m_held.isOpen() && !isInPlace()) {
            // Whatever now stands at its place is left alone, and so is the folder, wherever
            // it went; only the text it holds is taken out.
            ::unlinkat(m_held.get(), kScratchName, 0);
            m_held = Descriptor();
            name(newOwnerName());
        }
        if (!m_held.isOpen())
            claim();
        if (!isInPlace())
            throw EFCreateError(m_scratchPath, "Its folder was moved while it was being made");
        return m_held.get();
    }

    // Removes the file from the folder, if the folder was ever made.
    void removeFile() const {
        if (m_held.isOpen())
            ::unlinkat(m_held.get(), kScratchName, 0);
    }

private:
    void name(const QByteArray& name) {
        m_name = name;
        m_path = m_privateFolder + '/' + m_name;
        m_scratchPath = m_path + '/' + kScratchName;
    }

    // Makes the folder private to the user inside the private folder, which only the user may
    // have made, and takes its lock.
    void claim() {
        Descriptor privateFolder;
        QByteArray reason = whyNotOwnFolder(AT_FDCWD, m_privateFolder.constData(), privateFolder);
        if (!reason.isEmpty())
            throw EFCreateError(m_scratchPath, reason);
        removeAbandonedFolders(privateFolder.get());
        Descriptor folder;
        reason = whyNotOwnFolder(privateFolder.get(), m_name.constData(), folder);
        if (reason.isEmpty() && ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0)
            reason = systemReason(errno);
        if (!reason.isEmpty())
            throw EFCreateError(m_scratchPath, reason);
        m_held = std::move(folder);
    }

    // Whether the folder's path still leads to the folder held, not through a link.
    bool isInPlace() const {
        struct stat held {
        }, found{};
        return m_held.isOpen() && ::fstat(m_held.get(), &held) == 0 &&
               ::lstat(m_path.constData(), &found) == 0 && isSameFile(held, found);
    }

    const QByteArray m_privateFolder;
    QByteArray m_name;
    QByteArray m_path;
    QByteArray m_scratchPath;
    Descriptor m_held;
};

ScratchFile::ScratchFile(QByteArray privateFolder)
    : m_folder(std::make_shared<OwnFolder>(std::move(privateFolder))) {}

ScratchFile ScratchFile::inRuntimeFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return ScratchFile(QFile::encodeName(runtime) + "/pagequill");
}

const QByteArray& ScratchFile::path() const {
    return m_folder->scratchPath();
}

void ScratchFile::write(QByteArrayView text) const {
    const Descriptor file(
        ::openat(m_folder->held(), kScratchName,
                 O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat status {};
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0)
        throw EFCreateError(path(), systemReason(errno));
    if (!S_ISREG(status.st_mode))
        throw EFCreateError(path(), kNotARegularFile);
    writeAll(file.get(), text, path());
}

void ScratchFile::remove() const {
    m_folder->removeFile();
}
