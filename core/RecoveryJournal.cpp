/*
 * Changes to a text become steps in a queue guarded by the mutex, and one writer thread swaps the
 * whole queue out and works on it without holding the lock. Edits, path changes and file records
 * gather in a buffer that is appended and synced once per batch, while a new or discarded text
 * first flushes that buffer and then closes the current copy. The text itself is not held in
 * memory: compacting and sealing read it back from the copy. The descriptor, sizes and edit count
 * belong to the writer alone, so they need no lock.
 */
#include "RecoveryJournal.h"

#include "DocumentFile.h"
#include "Failures.h"
#include "RecoveryFolder.h"
#include "RecoveryFormat.h"

#include <QDateTime>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Past this many edits, or once the edits outweigh the text, the copy is written whole again:
// reading it back then replays at most this many edits.
constexpr int kMostEdits = 1000;
// Spares a small text from being rewritten every few edits. A text of 1000000 bytes is rewritten
// once its copy exceeds 2 * 1000000 + 1048576 = 3048576 bytes.
constexpr qint64 kRoomForEdits = 1024 * 1024;

// A new copy's name: the time, the process and a count, so that it is unique among the copies
// of programs past and present.
QByteArray newCopyName() {
    // Atomic because each journal has its own writer thread; the count tells apart copies named
    // within the same millisecond.
    static std::atomic<int> copies{0};
    return QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '-' +
           QByteArray::number(::getpid()) + '-' + QByteArray::number(++copies) + ".recovery";
}

// The whole of the copy open at `fd`, the file at `path`.
QByteArray readAll(int fd, const QByteArray& path) {
    QByteArray bytes;
    char buffer[65536];
    // Reading moves the descriptor's offset, which is why append() seeks to the end before it
    // writes.
    if (::lseek(fd, 0, SEEK_SET) != 0)
        throw EWriteError(path, systemReason(errno));
    for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw EWriteError(path, systemReason(errno));
        bytes.append(buffer, count);
    }
    return bytes;
}

void syncFile(int fd, const QByteArray& path) {
    if (::fsync(fd) != 0)
        throw EWriteError(path, systemReason(errno));
}

} // namespace

// The thread starts running inside the initializer list, so m_writer must stay the last member
// declared: run() uses the others at once.
RecoveryJournal::RecoveryJournal(QByteArray folder, std::function<void(const QByteArray&)> failed)
    : m_folder(std::move(folder)), m_failed(std::move(failed)), m_writer([this] { run(); }) {}

RecoveryJournal::~RecoveryJournal() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_writer.join();
}

void RecoveryJournal::start(QByteArray path, QByteArray text, FileRecord base) {
    queue({Step::Kind::Start, std::move(text), std::move(path), 0, 0, std::move(base)});
}

void RecoveryJournal::edit(qint64 position, qint64 removed, QByteArray inserted) {
    queue({Step::Kind::Edit, std::move(inserted), {}, position, removed, {}});
}

void RecoveryJournal::setPath(QByteArray path) {
    queue({Step::Kind::Path, {}, std::move(path), 0, 0, {}});
}

void RecoveryJournal::setBase(FileRecord base) {
    queue({Step::Kind::Base, {}, {}, 0, 0, std::move(base)});
}

void RecoveryJournal::discard(QByteArray command) {
    queue({Step::Kind::Discard, std::move(command), {}, 0, 0, {}});
}

void RecoveryJournal::queue(Step step) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(step));
    }
    // The writer and waitUntilWritten() wait on the same condition variable, so waking just one
    // thread could wake the wrong one.
    m_changed.notify_all();
}

void RecoveryJournal::waitUntilWritten() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough: the writer empties it before it starts writing, and m_busy
    // covers the time until the batch is done.
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

QByteArray RecoveryJournal::file() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_file;
}

void RecoveryJournal::run() {
    for (;;) {
        std::vector<Step> steps;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
            // Reached with an empty queue only when stopping, so steps queued before the
            // destructor ran are still written.
            if (m_queue.empty())
                return;
            steps.swap(m_queue);
            m_busy = true;
        }
        // After a failure, batches are still taken and dropped, so that waitUntilWritten()
        // returns.
        if (!m_stopped) {
            try {
                // The steps handed over together reach the disk with one sync.
                QByteArray appended;
                for (const Step& step : steps)
                    take(step, appended);
                append(appended);
                // Checked after the append, since compact() rebuilds the text from the file and
                // would lose edits still in the buffer.
                if (m_held.isOpen() &&
                    (m_edits > kMostEdits || m_fileSize > 2 * m_textSize + kRoomForEdits))
                    compact();
            } catch (const EWriteError& failure) {
                fail(failure.reason());
            }
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_busy = false;
        }
        m_changed.notify_all();
    }
}

void RecoveryJournal::take(const Step& step, QByteArray& appended) {
    switch (step.kind) {
    case Step::Kind::Start:
        // seal() reads the copy from disk and closes it, so the pending records must be in the
        // file first.
        append(appended);
        // A text replaced without a word of the command that replaced it is kept all the same.
        seal("Replace");
        m_path = step.path;
        m_base = step.base;
        m_textSize = step.bytes.size();
        if (!step.bytes.isEmpty())
            rewrite(step.bytes);
        return;
    case Step::Kind::Edit:
        // rewrite() also records m_path and m_base, so path and base steps that came while no copy
        // was open are not lost.
        if (!m_held.isOpen())
            rewrite({}); // the first change of an empty text
        appended += recovery::editRecord(step.position, step.removed, step.bytes);
        // Replacing 3 bytes by 5 adds 2, which keeps the size known without reading the text.
        m_textSize += step.bytes.size() - step.removed;
        ++m_edits;
        return;
    case Step::Kind::Path:
        m_path = step.path;
        if (m_held.isOpen())
            appended += recovery::pathRecord(m_path);
        return;
    case Step::Kind::Base:
        m_base = step.base;
        if (m_held.isOpen())
            appended += recovery::fileRecord(m_base);
        return;
    case Step::Kind::Discard:
        append(appended);
        seal(step.bytes);
        return;
    }
}

void RecoveryJournal::append(QByteArray& appended) {
    // With nothing pending there may be no open copy to seek in; records are only gathered while
    // one is open.
    if (appended.isEmpty())
        return;
    if (::lseek(m_held.get(), 0, SEEK_END) < 0)
        throw EWriteError(m_file, systemReason(errno));
    writeAll(m_held.get(), appended, m_file);
    syncFile(m_held.get(), m_file);
    m_fileSize += appended.size();
    appended.clear();
}

void RecoveryJournal::rewrite(const QByteArray& text) {
    if (!recovery::makeFolder(m_folder))
        throw EWriteError(m_folder, systemReason(EACCES));
    const QByteArray file = m_held.isOpen() ? m_file : m_folder + '/' + newCopyName();
    const QByteArray written = file + ".new";
    Descriptor fd(
        ::open(written.constData(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    // Locked before the rename, so the copy's name never leads to a file that is not locked.
    if (!fd.isOpen() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        throw EWriteError(written, systemReason(errno));
    try {
        QByteArray bytes = recovery::kMagic.toByteArray() + recovery::pathRecord(m_path);
        writeAll(fd.get(), bytes, written);
        writeAll(fd.get(), recovery::textRecordHead(text), written);
        writeAll(fd.get(), text, written);
        writeAll(fd.get(), recovery::fileRecord(m_base), written);
        // Synced before the rename, so that a power cut cannot leave the name on a half-written
        // text in place of the old copy.
        syncFile(fd.get(), written);
        if (::rename(written.constData(), file.constData()) != 0)
            throw EWriteError(file, systemReason(errno));
    } catch (const EWriteError&) {
        ::unlink(written.constData());
        throw;
    }
    syncFolder(m_folder);
    // The old copy's descriptor, and its lock, are let go only now that the new file has taken the
    // name.
    m_held = std::move(fd);
    m_fileSize = ::lseek(m_held.get(), 0, SEEK_END);
    m_textSize = text.size();
    m_edits = 0;
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_file = file;
}

void RecoveryJournal::compact() {
    const recovery::Content content = recovery::read(readAll(m_held.get(), m_file));
    // A copy that reads back only in part is left as it is, rather than replaced by a shorter
    // text.
    if (content.state == recovery::Content::State::Whole)
        rewrite(content.text);
}

void RecoveryJournal::seal(const QByteArray& command) {
    if (!m_held.isOpen())
        return;
    const recovery::Content content = recovery::read(readAll(m_held.get(), m_file));
    const bool keep = !recovery::holdsNothingUnsaved(content);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (keep) {
        QByteArray kept = recovery::keptRecord(now, command);
        append(kept);
    } else {
        ::unlink(m_file.constData());
        syncFolder(m_folder);
    }
    m_held = Descriptor();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_file.clear();
    }
    if (keep)
        recovery::prune(m_folder, now);
}

// Runs on the writer thread while m_busy is still set, so a callback that called
// waitUntilWritten() would wait forever.
void RecoveryJournal::fail(const QByteArray& reason) {
    m_stopped = true;
    m_held = Descriptor();
    if (m_failed)
        m_failed(reason);
}
