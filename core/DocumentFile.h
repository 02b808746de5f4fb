#pragma once

#include "FileRecord.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// The document file: the editor's whole text byte for byte, CR LF line breaks, nothing added.
// Paths are bytes exactly as the user gave them, resolved against the current directory at the
// moment of each call. Failures are the exceptions of Failures.h.

// The text with every lone CR and every lone LF turned into CR LF; CR LF stays as it is, so LF CR
// gives two breaks. Nothing else changes. A text that needs no change is returned without a copy.
QByteArray normaliseLineBreaks(const QByteArray& bytes);

// Reads the regular file at `path` (links followed) whole and normalises its line breaks.
// Anything else (a folder, a pipe, a socket, a device) and a file that cannot be opened or read
// throw EFOpenError, with the system's reason, without a byte read; a file or text longer than
// `capacity` bytes throws EInvalidOperation, a file found too long by its size before anything
// is read.
QByteArray readDocumentFile(const QByteArray& path, qint64 capacity);

// A file's whole content as it is on disk, and the record of the file it was read from.
struct FileContent {
    QByteArray bytes;
    FileRecord record;
};

// Reads the regular file at `path` (links followed) whole, as readDocumentFile does but with its
// bytes as they are.
FileContent readFileContent(const QByteArray& path, qint64 capacity);

// Whether `path` names a file of any kind, links followed.
bool pathExists(const QByteArray& path);

// Writes `text` to `path`, creating the file or replacing its content, and keeps what the file
// is: its other hard-linked names, permissions, owner and group, access control lists and
// extended attributes, and a symbolic link (dangling or not), which is written through to the
// file it names. A regular file's new content and its name are synced to disk before this
// returns, so that a save survives a power cut. A failed write leaves a regular file's old
// content whole. A device or a pipe is written in place. A file that may not be written, a
// folder, or a file that cannot be created throws EFCreateError; a write that stops short, or
// a sync the disk fails, throws EWriteError naming the file written (the one a link names).
// Each carries the system's reason.
//
// `lastLook`, when given, runs right before a regular file is replaced (once the new content is
// on disk beside it) or written in place: when it says no, nothing is replaced and this returns
// false.
bool writeDocumentFile(const QByteArray& path, QByteArrayView text,
                       const std::function<bool()>& lastLook = nullptr);
