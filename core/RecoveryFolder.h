#pragma once

#include "RecoveryFormat.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The recovery folder, $XDG_STATE_HOME/pagequill/recovery: the user's alone (0700), holding one
// recovery copy (0600) per open window, and the copies kept when a command discarded their text
// or a program stopped without closing. A running program holds the lock of each copy it
// writes; a copy whose lock is free is one that no running program holds.

namespace recovery {

// The recovery folder of $XDG_STATE_HOME (by default ~/.local/state).
QByteArray defaultFolder();

// Makes `folder` for the user alone, with the folders above it; false when it cannot, or when it
// is not the user's own folder.
bool makeFolder(const QByteArray& folder);

// Whether the file at `path` holds `text` as the editor shows it (a UTF-16 file decoded, line
// breaks made CR LF); false when it cannot be read.
bool sameAsFileOnDisk(const QByteArray& path, const QByteArray& text);

// Whether `content` holds nothing the user would miss: no text, the text of the file at its
// path, or its text as that file was when last read or written.
bool holdsNothingUnsaved(const Content& content);

// A copy in the folder that no running program holds.
struct Copy {
    QByteArray file;
    qint64 time = 0; // when it was kept, else when it was last written (ms since 1970)
    qint64 size = 0;
    Content content;
};

// The copies no running program holds, newest first. Files of the folder that cannot be read as
// copies are listed too, with their content's state Foreign or Damaged. A copy that no command
// kept and that holds nothing unsaved (an empty untitled text, or the text of the file at its
// path) is removed on the way.
QList<Copy> unheldCopies(const QByteArray& folder);

// Reads the copy in `file` under its lock, to open it. Nothing when a running program holds
// it, or it is gone or holds no text.
std::optional<Content> readCopy(const QByteArray& file);

// Removes the copy in `file` unless a running program holds it; whether it was removed.
bool discard(const QByteArray& file);

// The rule for kept copies: the newest 20 or those of the last 30 days, whichever are more, and
// never more than 200 MB in all, the newest copy excepted.
struct KeepRule {
    int newest = 20;
    qint64 days = 30;
    qint64 mostBytes = 200LL * 1024 * 1024;
};

// Which of `copies` (newest first) the rule lets go at `now`.
QByteArrayList beyondRule(const QList<Copy>& copies, qint64 now, const KeepRule& rule = {});

// Removes the copies in `folder` that the rule lets go at `now`.
void prune(const QByteArray& folder, qint64 now, const KeepRule& rule = {});

} // namespace recovery
