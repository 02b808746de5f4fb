#include "RecoveryRecorder.h"

#include "RecoveryJournal.h"

#include <Qsci/qsciscintillabase.h>

#include <chrono>

namespace {

// The text typed is in the journal within this pause plus the time the disk takes to sync it.
constexpr std::chrono::milliseconds kCapturePause{500};

} // namespace

RecoveryRecorder::RecoveryRecorder(QsciScintillaBase& editor, RecoveryJournal& journal)
    : m_editor(editor), m_journal(journal) {
    m_tick.setSingleShot(true);
    m_tick.setInterval(kCapturePause);
    connect(&m_tick, &QTimer::timeout, this, &RecoveryRecorder::capture);
    connect(&m_editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length) {
                changing(position, type, length);
            });
    m_length = m_captured = editorLength();
}

void RecoveryRecorder::changing(int position, int type, int length) {
    const bool inserting = type & QsciScintillaBase::SC_MOD_BEFOREINSERT;
    if (!inserting && !(type & QsciScintillaBase::SC_MOD_BEFOREDELETE))
        return;
    if (!m_changed) {
        m_changed = true;
        m_start = position;
        m_tail = m_length;
        m_tick.start();
    }
    m_start = qMin<qint64>(m_start, position);
    if (inserting) {
        m_tail = qMin<qint64>(m_tail, m_length - position);
        m_length += length;
    } else {
        m_tail = qMin<qint64>(m_tail, m_length - position - length);
        m_length -= length;
    }
}

void RecoveryRecorder::capture() {
    m_tick.stop();
    if (!m_changed)
        return;
    m_changed = false;
    if (editorLength() != m_length) {
        // A change the editor did not tell of: the journal takes the whole text again.
        restart(m_path, m_base);
        return;
    }
    m_journal.edit(m_start, m_captured - m_tail - m_start, textBetween(m_start, m_length - m_tail));
    m_captured = m_length;
}

void RecoveryRecorder::restart(const QByteArray& path, const FileRecord& base) {
    followNewText();
    m_path = path;
    m_base = base;
    m_journal.start(path, wholeText(), base);
}

void RecoveryRecorder::followNewText() {
    m_tick.stop();
    m_changed = false;
    m_length = m_captured = editorLength();
}

void RecoveryRecorder::setPath(const QByteArray& path) {
    m_path = path;
    m_journal.setPath(path);
}

void RecoveryRecorder::setBase(const FileRecord& base) {
    if (base == m_base)
        return;
    m_base = base;
    m_journal.setBase(base);
}

QByteArray RecoveryRecorder::wholeText() const {
    return textBetween(0, editorLength());
}

QByteArray RecoveryRecorder::textBetween(qint64 from, qint64 to) const {
    // Copied around the editor's room for typing, which stays where it is.
    QByteArray text(to - from + 1, Qt::Uninitialized);
    m_editor.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, static_cast<long>(from),
                           static_cast<long>(to), text.data());
    text.chop(1);
    return text;
}

qint64 RecoveryRecorder::editorLength() const {
    return m_editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
}
