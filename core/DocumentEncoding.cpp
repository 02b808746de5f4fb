/*
 * Turns a file's bytes into the editor's UTF-8 text and back. Decoding looks first for a UTF-16
 * mark, and content that has none goes to the MIME database, which tells whether it is text. The
 * encoding found is handed back with the text, because encodeDocument needs it to write the same
 * mark and byte order again. Nothing is kept between calls except the MIME database object.
 */
#include "DocumentEncoding.h"

#include "DocumentFile.h"

#include <QMimeDatabase>
#include <QString>
#include <QtEndian>

#include <array>
#include <optional>

namespace {

// The kinds of content that are not text, by their media type or one it derives from.
constexpr std::array kNotTextFamilies{"image/", "audio/", "video/", "font/"};
constexpr std::array kNotTextTypes{
    "application/pdf",
    "application/zip",
    "application/gzip",
    "application/x-tar",
    "application/x-xz",
    "application/x-bzip",
    "application/x-bzip2",
    "application/x-7z-compressed",
    "application/vnd.rar",
    "application/x-rar",
    "application/zstd",
    "application/x-lzip",
    "application/x-compress",
    "application/x-archive",
    "application/x-executable",
    "application/x-sharedlib",
    "application/x-pie-executable",
    "application/x-object",
    "application/x-core",
    "application/x-msdownload",
    "application/x-dosexec",
    "application/vnd.ms-opentype",
    "application/x-font-ttf",
    "application/x-font-otf",
    "application/java-archive",
    "application/wasm",
};

bool isNotTextName(const QString& name) {
    for (const char* family : kNotTextFamilies) {
        if (name.startsWith(QLatin1String(family)))
            return true;
    }
    for (const char* type : kNotTextTypes) {
        if (name == QLatin1String(type))
            return true;
    }
    return false;
}

// What the content shows the file to be when it is not text; empty for text, whose media types
// all derive from text/plain (SVG images included).
QByteArray notTextKindOf(const QByteArray& bytes) {
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForData(bytes);
    // Tested before the name lists: SVG is "image/svg+xml", which the "image/" prefix would
    // otherwise match.
    if (type.inherits(QStringLiteral("text/plain")))
        return {};
    bool notText = isNotTextName(type.name());
    // Catches formats missing from the lists through their parents, as a word processor file built
    // on application/zip. Content of unknown type matches nothing and so counts as text.
    for (const QString& ancestor : type.allAncestors())
        notText = notText || isNotTextName(ancestor);
    return notText ? type.comment().toUtf8() : QByteArray();
}

std::optional<TextEncoding> byteOrderMark(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE"))
        return TextEncoding::Utf16LittleEndian;
    if (bytes.startsWith("\xFE\xFF"))
        return TextEncoding::Utf16BigEndian;
    return std::nullopt;
}

QString fromUtf16(const QByteArray& bytes, TextEncoding encoding) {
    // Needs an even size of at least 2, which the caller ensures: 6 bytes give 6 / 2 - 1 = 2
    // units, and a mark alone gives an empty text.
    QString text(bytes.size() / 2 - 1, Qt::Uninitialized);
    const auto* units = reinterpret_cast<const char16_t*>(bytes.constData() + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = encoding == TextEncoding::Utf16LittleEndian
                                  ? qFromLittleEndian<char16_t>(units + i)
                                  : qFromBigEndian<char16_t>(units + i);
        text[i] = QChar(unit);
    }
    return text;
}

} // namespace

DecodedDocument decodeDocument(const QByteArray& bytes) {
    const std::optional<TextEncoding> encoding = byteOrderMark(bytes);
    if (encoding && bytes.size() % 2 == 0) {
        // Line breaks are normalised only after conversion to UTF-8, since normaliseLineBreaks
        // looks at single bytes and a UTF-16 CR or LF takes two.
        const QString text = fromUtf16(bytes, *encoding);
        QByteArray utf8 = text.toUtf8();
        // Units that UTF-8 cannot hold (a lone surrogate) would not be written back as they are.
        if (QString::fromUtf8(utf8) == text)
            return {normaliseLineBreaks(utf8), *encoding, {}};
    }
    // Also reached by marked content of odd length. When no line break changes, the text shares
    // its data with `bytes`, which loadOwnFile detects by pointer to reuse the hash.
    DecodedDocument document{normaliseLineBreaks(bytes), TextEncoding::Bytes,
                             encoding ? QByteArray("UTF-16 text that does not decode")
                                      : notTextKindOf(bytes)};
    return document;
}

QByteArray encodeDocument(QByteArrayView text, TextEncoding encoding) {
    const QString characters = QString::fromUtf8(text);
    QByteArray bytes(2 + characters.size() * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    // Any other value gives big-endian, so writeText handles Bytes itself and never passes it
    // here.
    const bool little = encoding == TextEncoding::Utf16LittleEndian;
    const auto put = [little](char16_t unit, uchar* at) {
        if (little)
            qToLittleEndian(unit, at);
        else
            qToBigEndian(unit, at);
    };
    // Comes out as FF FE or FE FF by the chosen order, the marks byteOrderMark recognises.
    put(0xFEFF, out);
    for (qsizetype i = 0; i < characters.size(); ++i)
        put(characters[i].unicode(), out + 2 + 2 * i);
    return bytes;
}
