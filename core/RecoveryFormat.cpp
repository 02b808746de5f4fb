/*
 * Writes and replays a recovery copy, a log of records that follows kMagic. Each record is a kind
 * byte, a four-byte length, a checksum and the payload; the writing functions build one each, and
 * read() applies them in order to a Content. A path must come before the text, and the text before
 * edits, the file's state and the kept mark, or the replay stops there. It also stops at the first
 * record that is incomplete or fails its checksum, keeping what the earlier ones gave.
 */
#include "RecoveryFormat.h"

#include <array>
#include <cstring>

namespace recovery {
namespace {

constexpr qsizetype kHeaderSize = 9; // kind, length, checksum
// Two flag bytes and six numbers of eight bytes, 50 in all; the link target takes the rest of the
// payload. fileRecord and apply must agree on the offsets.
constexpr qsizetype kFileRecordSize = 2 + 6 * 8;

std::array<quint32, 256> makeCrcTable() {
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// The CRC-32 of zlib and PNG, continued from `crc`.
quint32 crc32(quint32 crc, QByteArrayView bytes) {
    static const std::array<quint32, 256> table = makeCrcTable();
    // Undoing the final inversion of the previous call lets a checksum go on over several pieces:
    // crc32(crc32(0, a), b) equals that of a and b joined.
    crc = ~crc;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Lowest byte first, whatever the machine's own order: 258 in four bytes is 02 01 00 00.
void putNumber(char* at, quint64 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = char((value >> (8 * i)) & 0xFF);
}

quint64 number(const char* at, int bytes) {
    quint64 value = 0;
    // The cast to quint8 matters where char is signed: a byte such as 0xFF would otherwise widen
    // to all ones and spoil the higher bytes.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | quint8(at[i]);
    return value;
}

// A record's header and the start of its payload, `head`; the rest of the payload, `body`,
// follows it.
QByteArray recordWithoutBody(char kind, QByteArrayView head, QByteArrayView body) {
    QByteArray bytes(kHeaderSize + head.size(), Qt::Uninitialized);
    bytes[0] = kind;
    // Length and checksum cover the body though it is not in the result, so exactly that body must
    // be written next.
    putNumber(bytes.data() + 1, quint64(head.size() + body.size()), 4);
    if (!head.isEmpty())
        std::memcpy(bytes.data() + kHeaderSize, head.data(), size_t(head.size()));
    quint32 crc = crc32(0, QByteArrayView(bytes.constData(), 5));
    crc = crc32(crc32(crc, head), body);
    putNumber(bytes.data() + 5, crc, 4);
    return bytes;
}

QByteArray record(char kind, QByteArrayView head, QByteArrayView body) {
    return recordWithoutBody(kind, head, body).append(body);
}

// Applies a record to `content`; false, leaving it as it was, when the record does not fit the
// text read so far.
bool apply(char kind, QByteArrayView payload, Content& content, bool& hasPath, bool& hasText) {
    switch (kind) {
    case 'P':
        content.path = payload.toByteArray();
        hasPath = true;
        return true;
    case 'T':
        if (!hasPath)
            return false;
        content.text = payload.toByteArray();
        hasText = true;
        return true;
    case 'E': {
        if (!hasText || payload.size() < 8)
            return false;
        const quint64 position = number(payload.data(), 4);
        const quint64 removed = number(payload.data() + 4, 4);
        // Both numbers are below 2^32, so their 64-bit sum cannot wrap. In "abcd", position 1 with
        // 2 removed and "X" inserted gives "aXd"; position 4 with 0 removed appends.
        if (position + removed > quint64(content.text.size()))
            return false;
        content.text.replace(qsizetype(position), qsizetype(removed), payload.sliced(8));
        return true;
    }
    case 'F': {
        if (!hasText || payload.size() < kFileRecordSize)
            return false;
        FileRecord file;
        file.exists = payload[0] != 0;
        file.isLink = payload[1] != 0;
        file.device = dev_t(number(payload.data() + 2, 8));
        file.inode = ino_t(number(payload.data() + 10, 8));
        file.size = qint64(number(payload.data() + 18, 8));
        file.modifiedNanoseconds = qint64(number(payload.data() + 26, 8));
        file.statusChangedNanoseconds = qint64(number(payload.data() + 34, 8));
        file.hash = size_t(number(payload.data() + 42, 8));
        file.linkTarget = payload.sliced(kFileRecordSize).toByteArray();
        content.file = std::move(file);
        return true;
    }
    case 'K':
        if (!hasText || payload.size() < 8)
            return false;
        content.keptAt = qint64(number(payload.data(), 8));
        content.command = payload.sliced(8).toByteArray();
        return true;
    default:
        return false;
    }
}

} // namespace

QByteArray pathRecord(QByteArrayView path) {
    return record('P', {}, path);
}

QByteArray textRecord(QByteArrayView text) {
    return record('T', {}, text);
}

// Just the nine header bytes, for a caller that writes the text itself straight after them and so
// needs no joined copy.
QByteArray textRecordHead(QByteArrayView text) {
    return recordWithoutBody('T', {}, text);
}

QByteArray editRecord(qint64 position, qint64 removed, QByteArrayView inserted) {
    char head[8];
    putNumber(head, quint64(position), 4);
    putNumber(head + 4, quint64(removed), 4);
    return record('E', QByteArrayView(head, 8), inserted);
}

QByteArray keptRecord(qint64 msecsSinceEpoch, QByteArrayView command) {
    char head[8];
    putNumber(head, quint64(msecsSinceEpoch), 8);
    return record('K', QByteArrayView(head, 8), command);
}

QByteArray fileRecord(const FileRecord& file) {
    char head[kFileRecordSize];
    head[0] = file.exists ? 1 : 0;
    head[1] = file.isLink ? 1 : 0;
    putNumber(head + 2, quint64(file.device), 8);
    putNumber(head + 10, quint64(file.inode), 8);
    putNumber(head + 18, quint64(file.size), 8);
    putNumber(head + 26, quint64(file.modifiedNanoseconds), 8);
    putNumber(head + 34, quint64(file.statusChangedNanoseconds), 8);
    putNumber(head + 42, quint64(file.hash), 8);
    return record('F', QByteArrayView(head, kFileRecordSize), file.linkTarget);
}

Content read(QByteArrayView bytes) {
    Content content;
    if (!bytes.startsWith(kMagic))
        return content;
    bool hasPath = false;
    bool hasText = false;
    bool cutShort = false;
    qsizetype at = kMagic.size();
    while (at < bytes.size()) {
        if (bytes.size() - at < kHeaderSize) {
            cutShort = true;
            break;
        }
        const char* header = bytes.data() + at;
        const quint64 length = number(header + 1, 4);
        // Compared with what is left, so a length near 4 GB cannot carry the position past the
        // end; the test above keeps the difference from going below zero.
        if (quint64(bytes.size() - at - kHeaderSize) < length) {
            cutShort = true;
            break;
        }
        const QByteArrayView payload(header + kHeaderSize, qsizetype(length));
        const quint32 crc = crc32(crc32(0, QByteArrayView(header, 5)), payload);
        if (crc != quint32(number(header + 5, 4))) {
            cutShort = true;
            break;
        }
        if (!apply(header[0], payload, content, hasPath, hasText)) {
            cutShort = true;
            break;
        }
        at += kHeaderSize + qsizetype(length);
    }
    // An empty text still counts, since hasText tells of the record, not its length. A path
    // without a text record is Damaged, even when nothing was cut short.
    if (!hasText)
        content.state = Content::State::Damaged;
    else
        content.state = cutShort ? Content::State::CutShort : Content::State::Whole;
    return content;
}

// The empty line between CR and LF is skipped like a blank one: "\r\n  Title \r\n" gives "Title".
// The limit counts bytes after trimming, and text with nothing but blanks gives an empty result.
QByteArray firstLine(QByteArrayView text, qsizetype most) {
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const QByteArray line = text.sliced(start, end - start).toByteArray().trimmed();
        if (!line.isEmpty())
            return line.left(most);
        start = end + 1;
    }
    return {};
}

} // namespace recovery
