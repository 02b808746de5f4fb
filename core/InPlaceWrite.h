#pragma once

#include <QByteArrayView>

// Writes `text` over the whole content of the regular file open for reading and writing at
// `fd`, so that the file stays the same file: its other names, owner, permissions and
// attributes are untouched. The old content is first copied to an unnamed temporary file and
// kept there until the new content is on disk. A copy that cannot be made throws EWriteError
// before the file is changed; a write that fails puts the old content back, then throws
// EWriteError.
void overwriteKeepingOldContent(int fd, QByteArrayView text);
