#pragma once

#include "FileDescriptor.h"
#include "FileRecord.h"

#include <QByteArray>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A window's recovery copy: the document's path and its text, kept in a file of the recovery
// folder so that the text outlives a crash, a kill or a power cut, and the commands that
// discard it. The window hands it the text's changes; a thread of its own appends them to the
// copy and syncs the copy to disk, so the window never waits for the disk. The copy starts as
// the whole text; changes are appended as edits, and the copy is written whole again, under a
// new name renamed over the old one, once the edits outweigh the text. A copy is locked for as
// long as the journal keeps it open, so that another program never takes it.
//
// Once a write fails (a full disk, a folder that cannot be written), the journal stops and
// tells `failed`, once, on its own thread, with the reason.
class RecoveryJournal {
public:
    RecoveryJournal(QByteArray folder, std::function<void(const QByteArray&)> failed);
    // Writes what is queued, then stops; the copy stays on disk.
    ~RecoveryJournal();
    RecoveryJournal(const RecoveryJournal&) = delete;
    RecoveryJournal& operator=(const RecoveryJournal&) = delete;

    // The editor holds a new text, read or made by a command, based on the document's file as
    // `base` records it: a new copy, written at once unless the text is empty.
    void start(QByteArray path, QByteArray text, FileRecord base = FileRecord());
    // The text's bytes from `position`, `removed` of them, were replaced by `inserted`.
    void edit(qint64 position, qint64 removed, QByteArray inserted);
    // The document's path changed (Save as).
    void setPath(QByteArray path);
    // The text was written to the document's file, or the file's change was accepted: `base`
    // records what the file now is.
    void setBase(FileRecord base);
    // `command` discarded the text: the copy is kept, marked with the time and the command,
    // when its text is not empty and differs from the file at its path; otherwise it is
    // removed. Either way the next start begins a new copy.
    void discard(QByteArray command);

    // Waits until everything handed over so far is on disk, or the journal stopped.
    void waitUntilWritten();

    // The file of the copy being kept, empty when there is none yet.
    QByteArray file() const;

private:
    struct Step {
        enum class Kind { Start, Edit, Path, Base, Discard } kind;
        QByteArray bytes; // the text, the inserted bytes, the path or the command
        QByteArray path;
        qint64 position = 0;
        qint64 removed = 0;
        FileRecord base;
    };

    void queue(Step step);
    void run();
    void take(const Step& step, QByteArray& appended);
    void append(QByteArray& appended);
    void rewrite(const QByteArray& text);
    void compact();
    void seal(const QByteArray& command);
    void fail(const QByteArray& reason);

    const QByteArray m_folder;
    const std::function<void(const QByteArray&)> m_failed;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Step> m_queue;
    bool m_busy = false;
    bool m_stopping = false;

    // The writer's own, apart from m_file, which the mutex guards.
    Descriptor m_held;
    QByteArray m_file;
    QByteArray m_path;
    FileRecord m_base;
    qint64 m_textSize = 0;
    qint64 m_fileSize = 0;
    int m_edits = 0;
    bool m_stopped = false;

    std::thread m_writer;
};
