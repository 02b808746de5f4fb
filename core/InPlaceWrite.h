#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The steps of an in-place write that follow the backup of the old content, apart so that tests
// can make either fail.
struct InPlaceSteps {
    // Writes `text` as the whole content of the file at `fd`, the file at `path`, and syncs it;
    // EWriteError when it cannot.
    void (*writeContent)(int fd, QByteArrayView text, const QByteArray& path);
    // Copies the first `size` bytes of `backup` back as the whole content of `fd` and syncs it;
    // false when it cannot.
    bool (*putBack)(int backup, int fd, qint64 size);
};

// The steps as a save runs them.
extern const InPlaceSteps kInPlaceSteps;

// Writes `text` over the whole content of the regular file at `path`, open for reading and
// writing at `fd`, so that the file stays the same file: its other names, owner, permissions and
// attributes are untouched. The old content is first copied to a named backup, synced to disk,
// beside the file where its folder allows (".<name>.pagequill-backup-XXXXXX"), otherwise in the
// user's state folder ($XDG_STATE_HOME/pagequill); it is removed once the new content is on
// disk, so that a crash or a power cut meanwhile leaves it to be found. A backup that cannot be
// made throws EWriteError before the file is changed. A write that fails puts the old content
// back, removes the backup and throws EWriteError; when the old content cannot be put back, the
// backup is kept and the EWriteError names it beside the reason of the failed write.
void overwriteKeepingOldContent(const QByteArray& path, int fd, QByteArrayView text,
                                const InPlaceSteps& steps = kInPlaceSteps);

// The folder where backups go that the document's own folder cannot hold: "pagequill" in
// $XDG_STATE_HOME, by default ~/.local/state.
QByteArray backupStateFolder();
