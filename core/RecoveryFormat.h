#pragma once

#include "FileRecord.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The recovery copy's file: the magic bytes "PQRECOV1", then records, each a kind byte, the
// payload's length (4 bytes, little-endian), a CRC-32 of the kind, the length and the payload
// (4 bytes, little-endian), and the payload. The kinds:
//   'P' the document's path, empty for an untitled document;
//   'T' the whole text;
//   'E' an edit of the text: its position and the count of bytes it removed (4 bytes each,
//       little-endian), then the bytes it inserted there;
//   'F' what the document's file was when the text was last read from it or written to it:
//       whether it existed and was a link (1 byte each), its device, inode, size, modification
//       and status change times in nanoseconds and the hash of its bytes (8 bytes each,
//       little-endian), then where
//       the link led; written after the text, so that a reader that knows no 'F' still reads
//       the text before it;
//   'K' the copy was kept when a command discarded its text: the time in milliseconds since
//       1970 (8 bytes, little-endian), then the command's name.
// A copy is read record by record up to the first record cut short or failing its checksum,
// which is where a crash or a power cut stopped the writing: the text is the one as of the
// last whole record.

namespace recovery {

inline constexpr QByteArrayView kMagic("PQRECOV1");

QByteArray pathRecord(QByteArrayView path);
QByteArray textRecord(QByteArrayView text);
// A text record but for the text itself, which is written after it as it is: a large text is
// then never copied.
QByteArray textRecordHead(QByteArrayView text);
QByteArray editRecord(qint64 position, qint64 removed, QByteArrayView inserted);
QByteArray keptRecord(qint64 msecsSinceEpoch, QByteArrayView command);
QByteArray fileRecord(const FileRecord& file);

// What a recovery copy holds.
struct Content {
    enum class State {
        Whole,    // read to its end
        CutShort, // read up to a record cut short or damaged: the text as of the record before
        Damaged,  // no text can be read from it
        Foreign,  // not a recovery copy
    };
    State state = State::Foreign;
    QByteArray path;
    QByteArray text;
    qint64 keptAt = 0; // 0 when no command kept it (its program stopped while it was open)
    QByteArray command;
    // What the document's file was when the text was last read from it or written to it;
    // nothing when the copy does not tell.
    std::optional<FileRecord> file;

    bool hasText() const { return state == State::Whole || state == State::CutShort; }
};

// Reads a recovery copy's bytes.
Content read(QByteArrayView bytes);

// The first line of `text` that holds more than blanks, trimmed, at most `most` bytes.
QByteArray firstLine(QByteArrayView text, qsizetype most = 80);

} // namespace recovery
