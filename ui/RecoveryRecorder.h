#pragma once

#include "FileRecord.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>

class QsciScintillaBase;
class RecoveryJournal;

// Hands the editor's changes to the window's recovery journal without slowing the typing:
// Scintilla tells of each change before it is made, with its place and length only, and the
// recorder widens one range of changed bytes; half a second after the first change it copies
// that range alone, usually a few bytes, to the journal. A text replaced as a whole (Open, New,
// a reload, a recovered text) comes to the journal through `restart`.
class RecoveryRecorder : public QObject {
    Q_OBJECT

public:
    RecoveryRecorder(QsciScintillaBase& editor, RecoveryJournal& journal);

    // Hands the changes made since the last capture to the journal now.
    void capture();

    // The editor holds a new text, of the document at `path` whose file `base` records: the
    // journal starts a new copy.
    void restart(const QByteArray& path, const FileRecord& base);

    // The editor holds a new text that the journal takes later, through `restart`: changes
    // are counted from it.
    void followNewText();

    // The document was named anew (Save as).
    void setPath(const QByteArray& path);

    // The document's file is now as `base` records it, after a write or a change accepted.
    void setBase(const FileRecord& base);

    // The whole text, copied.
    QByteArray wholeText() const;

private:
    void changing(int position, int type, int length);
    QByteArray textBetween(qint64 from, qint64 to) const;
    qint64 editorLength() const;

    QsciScintillaBase& m_editor;
    RecoveryJournal& m_journal;
    QTimer m_tick;
    QByteArray m_path;
    FileRecord m_base;
    bool m_changed = false;
    qint64 m_length = 0;   // the text's length now
    qint64 m_captured = 0; // its length at the last capture
    qint64 m_start = 0;    // the bytes before it are as they were at the last capture
    qint64 m_tail = 0;     // and so are this many bytes at the end
};
