#include "RecoveryFolder.h"

#include "DocumentEncoding.h"
#include "DocumentFile.h"
#include "Failures.h"
#include "FileDescriptor.h"
#include "InPlaceWrite.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recovery {
namespace {

constexpr qint64 kDay = 24LL * 60 * 60 * 1000;

bool isCopyName(const QByteArray& name) {
    return name.endsWith(".recovery") && !name.startsWith('.');
}

// The copy at `file`, opened and locked; nothing when another program holds it or it is gone.
// The lock is checked to be that of the file now at the path, which a rewrite renames over.
Descriptor lockedCopy(const QByteArray& file) {
    Descriptor fd(::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat held {
    }, found{};
    if (!fd.isOpen() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 ||
        ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode) ||
        ::lstat(file.constData(), &found) != 0 || !isSameFile(held, found))
        return Descriptor();
    return fd;
}

QByteArray readAll(int fd) {
    QByteArray bytes;
    char buffer[65536];
    for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (count < 0)
            return {};
        bytes.append(buffer, count);
    }
    return bytes;
}

} // namespace

bool holdsNothingUnsaved(const Content& content) {
    if (content.text.isEmpty())
        return true;
    if (content.path.isEmpty())
        return false;
    // Text as its file was last read or written (by this run: the hash is its own) was not
    // typed: when another program changed the file since, the file holds what is wanted. A file
    // deleted since is not.
    const bool asLastReadOrWritten = content.file && content.file->exists &&
                                     contentHash(content.text) == content.file->hash &&
                                     pathExists(content.path);
    return asLastReadOrWritten || sameAsFileOnDisk(content.path, content.text);
}

bool sameAsFileOnDisk(const QByteArray& path, const QByteArray& text) {
    try {
        // The bytes of a UTF-16 file take up to twice the room of the text, and its mark.
        const qint64 room = 2 * static_cast<qint64>(text.size()) + 2;
        return decodeDocument(readFileContent(path, room).bytes).text == text;
    } catch (const Failure&) {
        return false;
    }
}

namespace {

void removeCopy(const QByteArray& file) {
    if (::unlink(file.constData()) == 0) {
        try {
            syncFolder(folderOf(file));
        } catch (const EWriteError&) {
            // The copy is gone either way; a disk error shows at the next write.
        }
    }
}

} // namespace

QByteArray defaultFolder() {
    return backupStateFolder() + "/recovery";
}

bool makeFolder(const QByteArray& folder) {
    QDir().mkpath(QFile::decodeName(folderOf(folder)));
    ::mkdir(folder.constData(), 0700);
    const Descriptor opened(
        ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    return opened.isOpen() && ::fstat(opened.get(), &status) == 0 && status.st_uid == ::geteuid() &&
           ::fchmod(opened.get(), 0700) == 0 &&
           ::faccessat(opened.get(), ".", W_OK, AT_EACCESS) == 0;
}

QList<Copy> unheldCopies(const QByteArray& folder) {
    QList<Copy> copies;
    DIR* const listing = ::opendir(folder.constData());
    if (!listing)
        return copies;
    QByteArrayList names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(listing);
    for (const QByteArray& name : names) {
        Copy copy;
        copy.file = folder + '/' + name;
        struct stat status {};
        if (::lstat(copy.file.constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        copy.size = status.st_size;
        copy.time = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
        if (!isCopyName(name)) {
            // A copy being written whole: a running program's, or left half-written by one that
            // stopped meanwhile, its previous copy whole beside it.
            if (name.endsWith(".recovery.new")) {
                if (lockedCopy(copy.file).isOpen())
                    removeCopy(copy.file);
            } else {
                copies.append(copy);
            }
            continue;
        }
        const Descriptor fd = lockedCopy(copy.file);
        if (!fd.isOpen())
            continue; // a running program holds it
        copy.content = read(readAll(fd.get()));
        if (copy.content.keptAt > 0)
            copy.time = copy.content.keptAt;
        else if (copy.content.hasText() && holdsNothingUnsaved(copy.content)) {
            removeCopy(copy.file);
            continue;
        }
        copies.append(copy);
    }
    std::stable_sort(copies.begin(), copies.end(),
                     [](const Copy& one, const Copy& other) { return one.time > other.time; });
    return copies;
}

std::optional<Content> readCopy(const QByteArray& file) {
    const Descriptor fd = lockedCopy(file);
    if (!fd.isOpen())
        return std::nullopt;
    Content content = read(readAll(fd.get()));
    if (!content.hasText())
        return std::nullopt;
    return content;
}

bool discard(const QByteArray& file) {
    const Descriptor fd = lockedCopy(file);
    if (!fd.isOpen())
        return false;
    removeCopy(file);
    return true;
}

QByteArrayList beyondRule(const QList<Copy>& copies, qint64 now, const KeepRule& rule) {
    QByteArrayList beyond;
    qint64 bytes = 0;
    int kept = 0;
    for (const Copy& copy : copies) {
        if (!copy.content.hasText())
            continue; // not a copy this rule keeps: listed, never removed
        const bool recent = now - copy.time < rule.days * kDay;
        const bool withinRoom = kept == 0 || bytes + copy.size <= rule.mostBytes;
        if ((kept < rule.newest || recent) && withinRoom) {
            ++kept;
            bytes += copy.size;
        } else {
            beyond.append(copy.file);
        }
    }
    return beyond;
}

void prune(const QByteArray& folder, qint64 now, const KeepRule& rule) {
    for (const QByteArray& file : beyondRule(unheldCopies(folder), now, rule))
        discard(file);
}

} // namespace recovery
