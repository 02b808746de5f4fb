// Fuzzes the caret-row insertion over documents, wrap widths and selections, on the fixed-width
// reference editor. The expectation comes from a model that lists every display row of the
// document: the lines land, in order, at the start of the row holding the selection's end.
//
// Input: one byte for the wrap width, two for the selection's ends, then the document and the
// lines to insert, separated by zero bytes. CR and LF in the document become CR LF, the one line
// break of the editor; in inserted lines they become blanks, as a line holds no break.

#include "CaretRowInsertion.h"
#include "FixedWidthEditor.h"

#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kMaxWidth = 24;
constexpr int kMaxLines = 8;

QByteArray withCrLfBreaks(const QByteArray& raw) {
    QByteArray text;
    for (char c : raw)
        text += (c == '\r' || c == '\n') ? QByteArray("\r\n") : QByteArray(1, c);
    return text;
}

QByteArray withoutBreaks(QByteArray raw) {
    return raw.replace('\r', ' ').replace('\n', ' ');
}

// Every place a caret can stand: anywhere but between the CR and the LF of a break.
std::vector<qint64> caretPlaces(const QByteArray& text) {
    std::vector<qint64> places;
    for (qint64 i = 0; i <= text.size(); ++i) {
        if (i == 0 || text[i - 1] != '\r')
            places.push_back(i);
    }
    return places;
}

// The start of every display row, in order: each text line shows as rows of `width` bytes,
// at least one row, and a line that exactly fills its rows gets no empty row after them.
struct Row {
    qint64 start;
    qint64 lineEnd; // where the row's text line ends, before its CR LF
};

std::vector<Row> displayRows(const QByteArray& text, qint64 width) {
    std::vector<Row> rows;
    qint64 lineStart = 0;
    while (true) {
        qint64 lineEnd = text.indexOf("\r\n", lineStart);
        const bool lastLine = lineEnd < 0;
        if (lastLine)
            lineEnd = text.size();
        rows.push_back({lineStart, lineEnd});
        for (qint64 start = lineStart + width; start < lineEnd; start += width)
            rows.push_back({start, lineEnd});
        if (lastLine)
            return rows;
        lineStart = lineEnd + 2;
    }
}

// The start of the last row that begins at or before `position` in the same text line.
qint64 modelRowStart(const QByteArray& text, qint64 width, qint64 position) {
    qint64 found = 0;
    for (const Row& row : displayRows(text, width)) {
        if (row.start <= position && position <= row.lineEnd)
            found = row.start;
    }
    return found;
}

[[noreturn]] void fail(const char* what, const QByteArray& text, qint64 width) {
    std::fprintf(stderr, "%s (width %lld, document '%s')\n", what, static_cast<long long>(width),
                 text.toPercentEncoding().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    const qint64 width = 1 + data[0] % kMaxWidth;
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data) + 3, static_cast<qsizetype>(size - 3))
            .split('\0');
    const QByteArray document = withCrLfBreaks(parts.first());
    const std::vector<qint64> places = caretPlaces(document);
    const qint64 anchor = places[data[1] % places.size()];
    const qint64 caret = places[data[2] % places.size()];

    FixedWidthEditor editor(document, width);
    editor.select(anchor, caret);
    const qint64 rowStart = modelRowStart(document, width, qMax(anchor, caret));
    QByteArray inserted;
    for (qsizetype i = 1; i < parts.size() && i <= kMaxLines; ++i) {
        const QByteArray line = withoutBreaks(parts[i]);
        insertAboveCaretRow(editor, line);
        inserted += line + "\r\n";
        if (editor.anchor() != editor.caret() || editor.caret() != rowStart + inserted.size())
            fail("the caret is not right after the inserted lines", document, width);
    }
    const QByteArray expected = document.left(rowStart) + inserted + document.mid(rowStart);
    if (editor.text() != expected)
        fail("the lines did not land above the caret's row, in order", document, width);
    return 0;
}
