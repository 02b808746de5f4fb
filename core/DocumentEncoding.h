#pragma once

#include <QByteArray>
#include <QByteArrayView>

// How a document's file holds its text, and the editor's text made from it. The editor holds
// UTF-8; a file is taken byte for byte unless it starts with a UTF-16 byte-order mark.

enum class TextEncoding {
    Bytes,             // the file's bytes are the text
    Utf16LittleEndian, // FF FE, then UTF-16 little-endian
    Utf16BigEndian,    // FE FF, then UTF-16 big-endian
};

// A file's bytes as the editor takes them.
struct DecodedDocument {
    // The editor's text, line breaks made CR LF.
    QByteArray text;
    TextEncoding encoding = TextEncoding::Bytes;
    // What the file is when its content shows that it is not text (an image, audio, video, a
    // font, an archive, a program, a PDF, or UTF-16 that cannot be written back as it is), as
    // the user reads it ("PNG image"); empty for text.
    QByteArray notTextKind;
};

// The editor's text for the file's `bytes`. A file with a UTF-16 byte-order mark whose every
// unit decodes is decoded to UTF-8; any other file is taken byte for byte. Either way each lone
// CR and lone LF becomes CR LF.
DecodedDocument decodeDocument(const QByteArray& bytes);

// The bytes to write for the editor's `text`, for a file of `encoding` other than Bytes: the
// byte-order mark, then the text in UTF-16.
QByteArray encodeDocument(QByteArrayView text, TextEncoding encoding);
