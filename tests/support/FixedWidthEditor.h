#pragma once

#include "CaretRowInsertion.h"

#include <QByteArray>

// A reference editor for tests: text lines split by CR LF, shown in rows of at most `width`
// bytes each (a longer line wraps into continuation rows).
class FixedWidthEditor : public RowEditor {
public:
    FixedWidthEditor(QByteArray text, qint64 width) : m_text(std::move(text)), m_width(width) {}

    void select(qint64 anchor, qint64 caret) {
        m_anchor = anchor;
        m_caret = caret;
    }

    qint64 selectionEnd() const override { return qMax(m_anchor, m_caret); }

    qint64 collapseSelectionToRowStart(qint64 position) override {
        const qint64 lineStart = position == 0 ? 0 : lastIndexOfBreak(position);
        qint64 lineEnd = m_text.indexOf('\r', lineStart);
        if (lineEnd < 0)
            lineEnd = m_text.size();
        // A line that exactly fills its rows has no further empty row after them.
        const qint64 lastRow = lineEnd > lineStart ? (lineEnd - lineStart - 1) / m_width : 0;
        const qint64 rowStart =
            lineStart + qMin((position - lineStart) / m_width, lastRow) * m_width;
        select(rowStart, rowStart);
        return rowStart;
    }

    void insertText(qint64 position, const QByteArray& text, qint64 caret) override {
        m_text.insert(position, text);
        select(caret, caret);
    }

    const QByteArray& text() const { return m_text; }
    qint64 anchor() const { return m_anchor; }
    qint64 caret() const { return m_caret; }

private:
    // The start of the text line holding `position`.
    qint64 lastIndexOfBreak(qint64 position) const {
        const qint64 lf = m_text.lastIndexOf('\n', position - 1);
        return lf < 0 ? 0 : lf + 1;
    }

    QByteArray m_text;
    qint64 m_width;
    qint64 m_anchor = 0;
    qint64 m_caret = 0;
};
