#include "FileRecord.h"

#include "FileDescriptor.h"

#include <QHashFunctions>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

// The bytes are hashed a piece at a time, each piece's hash seeding the next, so that a file can
// be hashed while it is read without holding it whole. A seed that is not zero lets Qt use the
// processor's AES instructions, many times faster than its portable hash.
constexpr qint64 kHashPiece = 1 << 20;
constexpr size_t kFirstSeed = 0x9e3779b97f4a7c15u;

size_t hashPiece(size_t seed, const char* bytes, qint64 size) {
    return qHash(QByteArrayView(bytes, size), seed);
}

qint64 nanoseconds(const struct timespec& time) {
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The part of a record that the path itself tells: whether it is a link and where it leads.
FileRecord pathRecord(const QByteArray& path) {
    FileRecord record;
    struct stat status {};
    record.isLink = ::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode);
    if (record.isLink)
        record.linkTarget = linkTarget(path);
    return record;
}

void fillFromStatus(FileRecord& record, const struct stat& status) {
    record.exists = true;
    record.device = status.st_dev;
    record.inode = status.st_ino;
    record.size = status.st_size;
    record.modifiedNanoseconds = nanoseconds(status.st_mtim);
    record.statusChangedNanoseconds = nanoseconds(status.st_ctim);
}

// The hash of the whole content of `fd`, read from its start; nothing when a read fails or the
// file does not hold `size` bytes.
std::optional<size_t> hashOfContent(int fd, qint64 size) {
    QByteArray piece(kHashPiece, Qt::Uninitialized);
    size_t hash = kFirstSeed;
    qint64 done = 0;
    for (;;) {
        qint64 filled = 0;
        while (filled < kHashPiece) {
            const ssize_t count = ::read(fd, piece.data() + filled, size_t(kHashPiece - filled));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return std::nullopt;
            if (count == 0)
                break;
            filled += count;
        }
        done += filled;
        if (done > size)
            return std::nullopt;
        if (filled > 0)
            hash = hashPiece(hash, piece.constData(), filled);
        if (filled < kHashPiece)
            break;
    }
    if (done != size)
        return std::nullopt;
    return hash;
}

} // namespace

bool operator==(const FileRecord& a, const FileRecord& b) {
    return sameFileUnchanged(a, b) && a.hash == b.hash;
}

bool sameFileUnchanged(const FileRecord& now, const FileRecord& before) {
    return now.exists == before.exists && now.isLink == before.isLink &&
           now.linkTarget == before.linkTarget && now.device == before.device &&
           now.inode == before.inode && now.size == before.size &&
           now.modifiedNanoseconds == before.modifiedNanoseconds &&
           now.statusChangedNanoseconds == before.statusChangedNanoseconds;
}

FileRecord unknownFileRecord() {
    FileRecord record;
    record.exists = true;
    record.size = -1; // no file has it
    return record;
}

size_t contentHash(QByteArrayView bytes) {
    size_t hash = kFirstSeed;
    for (qint64 at = 0; at < bytes.size(); at += kHashPiece)
        hash = hashPiece(hash, bytes.data() + at, qMin(kHashPiece, bytes.size() - at));
    return hash;
}

FileRecord recordOf(const QByteArray& path, const struct stat& opened, QByteArrayView bytes) {
    FileRecord record = pathRecord(path);
    fillFromStatus(record, opened);
    record.hash = contentHash(bytes);
    return record;
}

FileRecord recordAfterWrite(const QByteArray& path, QByteArrayView bytes) {
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return missingFileRecord();
    return recordOf(path, status, bytes);
}

FileRecord currentRecord(const QByteArray& path) {
    const Descriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return missingFileRecord();
    FileRecord record = pathRecord(path);
    fillFromStatus(record, status);
    record.hash = hashOfContent(file.get(), status.st_size).value_or(0);
    return record;
}

DiskChange compareWithDisk(const QByteArray& path, const FileRecord& record) {
    const FileRecord now = pathRecord(path);
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0)
        return {record.exists || record.isLink ? DiskChange::Deleted : DiskChange::None, {}};
    if (now.isLink && (!record.isLink || now.linkTarget != record.linkTarget))
        return {DiskChange::BecameLink, now.linkTarget};
    const Descriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0) {
        // A link whose file is gone; anything else that cannot be opened is left for the write
        // to report.
        if (errno == ENOENT)
            return {record.exists ? DiskChange::Deleted : DiskChange::None, {}};
        return {DiskChange::None, {}};
    }
    if (!S_ISREG(status.st_mode))
        return {DiskChange::None, {}};
    if (!record.exists || record.isLink != now.isLink || status.st_size != record.size)
        return {DiskChange::Changed, {}};
    const std::optional<size_t> hash = hashOfContent(file.get(), record.size);
    return {hash == record.hash ? DiskChange::None : DiskChange::Changed, {}};
}

bool looksUnchanged(const QByteArray& path, const FileRecord& record) {
    const FileRecord now = pathRecord(path);
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return !record.exists;
    return record.exists && now.isLink == record.isLink && now.linkTarget == record.linkTarget &&
           status.st_dev == record.device && status.st_ino == record.inode &&
           status.st_size == record.size &&
           nanoseconds(status.st_mtim) == record.modifiedNanoseconds;
}

QByteArray describeDiskChange(const QByteArray& path, const DiskChange& change) {
    switch (change.kind) {
    case DiskChange::Changed:
        return path + " was changed on disk by another program.";
    case DiskChange::Deleted:
        return path + " was deleted.";
    case DiskChange::BecameLink:
        return path + " was replaced by a link to " + change.linkTarget + '.';
    case DiskChange::None:
        break;
    }
    return path + " is as it was.";
}
