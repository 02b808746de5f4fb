#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The document file: the editor's whole text byte for byte, CR LF line breaks, nothing added.
// Paths are bytes exactly as the user gave them, resolved against the current directory at the
// moment of each call. Failures are the exceptions of Failures.h.

// The text with every lone CR and every lone LF turned into CR LF; CR LF stays as it is, so LF CR
// gives two breaks. Nothing else changes. A text that needs no change is returned without a copy.
QByteArray normaliseLineBreaks(const QByteArray& bytes);

// Reads the file at `path` whole and normalises its line breaks. A file that cannot be opened
// or read throws EFOpenError; a text longer than `capacity` bytes throws EInvalidOperation.
QByteArray readDocumentFile(const QByteArray& path, qint64 capacity);

// Writes `text` to `path`, creating the file or replacing it. A regular file is replaced only
// once the whole text is safely beside it, keeping its permissions; a device or a pipe is
// written in place. A file that may not be written, a folder, or a file that cannot be created
// throws EFCreateError; a write that stops short throws EWriteError.
void writeDocumentFile(const QByteArray& path, QByteArrayView text);

// Writes `text` to the regular file `name` inside the folder `folder`, creating or truncating
// it, and never through a symbolic link at either: a link, or anything but a regular file,
// throws EFCreateError with `shownPath`; a short write throws EWriteError.
void writeFileWithoutLinks(const QByteArray& folder, const QByteArray& name,
                           const QByteArray& shownPath, QByteArrayView text);
