#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <sys/stat.h>

// What a document's file was when the program last read or wrote it, so that a later write can
// tell whether another program changed it meanwhile: where its path leads, which file that is,
// its size and modification time, and a hash of its bytes.
struct FileRecord {
    bool exists = false;
    // The path was a symbolic link, leading to `linkTarget`.
    bool isLink = false;
    QByteArray linkTarget;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0;
    // When its status last changed, which no program but the kernel sets.
    qint64 statusChangedNanoseconds = 0;
    // Seeded anew by each run of the program: another run's hash tells nothing.
    size_t hash = 0;
};

bool operator==(const FileRecord& a, const FileRecord& b);
inline bool operator!=(const FileRecord& a, const FileRecord& b) {
    return !(a == b);
}

// The hash of a file's bytes that records keep: fast enough to take on every page change.
size_t contentHash(QByteArrayView bytes);

// The record of the file at `path`, open at a descriptor whose status is `opened`, whose bytes
// are `bytes`: taken as the program reads or writes it.
FileRecord recordOf(const QByteArray& path, const struct stat& opened, QByteArrayView bytes);

// The record of the file at `path` just after `bytes` were written to it; a missing file's
// record when nothing is there.
FileRecord recordAfterWrite(const QByteArray& path, QByteArrayView bytes);

// The record of the file at `path` as it is now, its bytes read and hashed; a missing file's
// record when nothing regular can be read there.
FileRecord currentRecord(const QByteArray& path);

// The record of a path where no file is.
inline FileRecord missingFileRecord() {
    return FileRecord();
}

// Whether `now` is the file `before` recorded, unchanged, by all but its hash: the same path
// leading to the same file, of the same size, neither written nor its status changed since. This
// holds across runs of the program.
bool sameFileUnchanged(const FileRecord& now, const FileRecord& before);

// The record of a path whose file is not known: any file there counts as changed, and a path
// with nothing there as deleted.
FileRecord unknownFileRecord();

// How the file at a path differs from its record.
struct DiskChange {
    enum Kind {
        None,       // the same bytes, through the same path (it may have been rewritten as is)
        Changed,    // other bytes, or a file where none was, or a link replaced by a file
        Deleted,    // nothing there any more
        BecameLink, // the path is now a symbolic link, or one leading elsewhere
    };
    Kind kind = None;
    // Where the link leads, for BecameLink.
    QByteArray linkTarget;
};

// Compares the file at `path` with `record`, reading and hashing its bytes when its size is the
// recorded one. Devices and pipes are never read: they count as unchanged.
DiskChange compareWithDisk(const QByteArray& path, const FileRecord& record);

// Whether the file at `path` still has the recorded identity, size and modification time: a
// cheap first look, which a change made within the clock's resolution can escape.
bool looksUnchanged(const QByteArray& path, const FileRecord& record);

// The sentence that tells the user what happened to the file at `path`: "… was changed on
// disk", "… was deleted", "… was replaced by a link to …".
QByteArray describeDiskChange(const QByteArray& path, const DiskChange& change);
