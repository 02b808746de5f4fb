#include "DocumentSession.h"

#include "DocumentFile.h"
#include "Failures.h"

#include <new>
#include <sys/stat.h>

namespace {

// The size of the file at `path`, links followed; -1 when it cannot be known.
qint64 fileSize(const QByteArray& path) {
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 ? status.st_size : -1;
}

} // namespace

DocumentSession::DocumentSession(DocumentEditor& editor, DocumentWindow& window,
                                 ScratchFile scratch)
    : m_editor(editor), m_window(window), m_scratch(std::move(scratch)) {}

void DocumentSession::readIntoEditor(const QByteArray& path) {
    try {
        const QByteArray text = readDocumentFile(path, m_editor.capacity());
        // The same text leaves the editor untouched: caret, selection and scroll stay.
        if (m_editor.documentText() != text)
            m_editor.replaceText(text);
    } catch (const std::bad_alloc&) {
        // Memory ran out before the editor's capacity did: the text is too large all the same.
        throw textExceedsMemory(fileSize(path));
    }
}

void DocumentSession::loadOwnFile(const QByteArray& path) {
    try {
        const FileContent content = readFileContent(path, m_editor.capacity());
        DecodedDocument document = decodeDocument(content.bytes);
        if (document.text.size() > m_editor.capacity())
            throw textExceedsCapacity(document.text.size(), m_editor.capacity());
        if (m_editor.documentText() != document.text)
            m_editor.replaceText(document.text);
        m_record = content.record;
        m_encoding = document.encoding;
        // Bytes that needed no change are the very bytes read, already hashed.
        m_textHash = document.text.constData() == content.bytes.constData()
                         ? content.record.hash
                         : contentHash(document.text);
        m_notTextKind = std::move(document.notTextKind);
        m_mayWriteNotText = false;
    } catch (const std::bad_alloc&) {
        throw textExceedsMemory(fileSize(path));
    }
    m_window.showNotTextNotice(path, m_notTextKind);
}

void DocumentSession::forgetOwnFile() {
    const bool noticeShown = !m_notTextKind.isEmpty();
    m_record = missingFileRecord();
    m_encoding = TextEncoding::Bytes;
    m_notTextKind.clear();
    m_mayWriteNotText = false;
    m_textHash = contentHash(m_editor.documentText());
    if (noticeShown)
        m_window.showNotTextNotice(m_currentFile, {});
}

bool DocumentSession::edited() const {
    return contentHash(m_editor.documentText()) != m_textHash;
}

bool DocumentSession::writeText(const QByteArray& path, const FileRecord* expected) {
    // The file must still be what the user knows of it right before it is replaced: another
    // program may have written it while a question was open, or while the new text was synced.
    const auto lastLook = [&] {
        if (!expected)
            return true;
        const DiskChange::Kind kind = compareWithDisk(path, *expected).kind;
        return kind == DiskChange::None || kind == DiskChange::Deleted;
    };
    const QByteArrayView text = m_editor.documentText();
    if (m_encoding == TextEncoding::Bytes) {
        if (!writeDocumentFile(path, text, lastLook))
            return false;
        m_record = recordAfterWrite(path, text);
        m_textHash = m_record.hash;
    } else {
        const QByteArray bytes = encodeDocument(text, m_encoding);
        if (!writeDocumentFile(path, bytes, lastLook))
            return false;
        m_record = recordAfterWrite(path, bytes);
        m_textHash = contentHash(text);
    }
    return true;
}

DocumentSession::WriteResult DocumentSession::writeOwnFile(WriteCause cause) {
    // What the file is known to be: as last read or written, or as it was when the user chose
    // to write over it.
    FileRecord expected = m_record;
    // A look at the metadata first: a change that escapes it is caught right before the write
    // replaces the file, and the bytes are compared then.
    for (bool closely = false;; closely = true) {
        const DiskChange change = !closely && looksUnchanged(m_currentFile, expected)
                                      ? DiskChange()
                                      : compareWithDisk(m_currentFile, expected);
        if (change.kind == DiskChange::Changed || change.kind == DiskChange::BecameLink) {
            // Nothing of the user's is at stake: the page change shows the file as it now is.
            if (cause == WriteCause::PageChange && change.kind == DiskChange::Changed &&
                !edited()) {
                loadOwnFile(m_currentFile);
                return WriteResult::Loaded;
            }
            const FileRecord seen = currentRecord(m_currentFile);
            switch (m_window.askAboutDiskChange(describeDiskChange(m_currentFile, change))) {
            case DiskChangeAnswer::Overwrite:
                expected = seen;
                break;
            case DiskChangeAnswer::LoadFromDisk:
                loadOwnFile(m_currentFile);
                return WriteResult::Loaded;
            case DiskChangeAnswer::Cancel:
                return WriteResult::Cancelled;
            }
        }
        if (!m_notTextKind.isEmpty() && !m_mayWriteNotText) {
            if (!edited())
                return WriteResult::Unneeded;
            if (!m_window.askToWriteNotText(m_currentFile, m_notTextKind))
                return WriteResult::Cancelled;
            m_mayWriteNotText = true;
        }
        if (writeText(m_currentFile, &expected))
            return WriteResult::Written;
    }
}

void DocumentSession::newDocument() {
    // The previous path is forgotten first, so that when the scratch file cannot be written,
    // no later Save or page change writes the emptied editor over the previous document.
    m_currentFile.clear();
    if (!m_editor.documentText().isEmpty())
        m_editor.replaceText(QByteArray());
    forgetOwnFile();
    m_scratch.write(m_editor.documentText());
    readIntoEditor(m_scratch.path());
    m_window.showInPreview(m_scratch.path());
    m_window.enableDocumentControls();
}

void DocumentSession::open() {
    const std::optional<QByteArray> chosen = m_window.chooseFileToOpen();
    if (!chosen)
        return;
    loadOwnFile(*chosen);
    // Once its text is in the editor the document is the opened one, even if the preview then
    // fails to start: a later page change or Save must not write it over the previous file.
    m_currentFile = *chosen;
    m_window.enableDocumentControls();
    m_window.showInPreview(*chosen);
}

void DocumentSession::save() {
    if (!m_currentFile.isEmpty())
        writeOwnFile(WriteCause::Command);
}

void DocumentSession::saveAs() {
    const std::optional<QByteArray> chosen = m_window.chooseFileToSave();
    if (!chosen)
        return;
    writeText(*chosen, nullptr);
    // The file now holds what the user wrote, whatever the one before it was.
    if (!m_notTextKind.isEmpty())
        m_window.showNotTextNotice(*chosen, {});
    m_notTextKind.clear();
    m_currentFile = *chosen;
}

void DocumentSession::close() {
    if (!m_currentFile.isEmpty()) {
        switch (m_window.askToSaveChanges()) {
        case CloseAnswer::Cancel:
            throw EAbort();
        case CloseAnswer::Yes:
            // The window stays open to show the file's new text, or the text the user kept.
            if (const WriteResult result = writeOwnFile(WriteCause::Command);
                result == WriteResult::Loaded || result == WriteResult::Cancelled)
                throw EAbort();
            break;
        case CloseAnswer::No:
            break;
        }
    }
    m_scratch.remove();
}

void DocumentSession::openArgument(const QByteArray& path) {
    if (path.isEmpty())
        return;
    const QByteArray previousFile = m_currentFile;
    m_currentFile = path;
    m_window.enableDocumentControls();
    try {
        loadOwnFile(path);
    } catch (...) {
        if (pathExists(path))
            m_currentFile = previousFile;
        else
            forgetOwnFile();
        throw;
    }
}

void DocumentSession::restore(const QByteArray& path, const QByteArray& text,
                              const std::optional<FileRecord>& base) {
    m_editor.replaceText(text);
    forgetOwnFile();
    m_currentFile = path;
    // The restored text counts as edited unless the file now holds it; it is written back in the
    // file's own encoding.
    if (!path.isEmpty()) {
        m_textHash = 0;
        try {
            const FileContent content = readFileContent(path, m_editor.capacity());
            DecodedDocument disk = decodeDocument(content.bytes);
            m_encoding = disk.encoding;
            m_notTextKind = std::move(disk.notTextKind);
            m_textHash = contentHash(disk.text);
        } catch (const Failure&) {
            // No file, or one that cannot be read: the restored text is written as it is.
        }
        // The hash in the copy was taken by another run: the file is known by its identity and
        // times, which a write changes.
        const FileRecord now = currentRecord(path);
        m_record = base && sameFileUnchanged(now, *base) ? now : unknownFileRecord();
        m_window.showNotTextNotice(path, m_notTextKind);
    }
    m_window.enableDocumentControls();
}

void DocumentSession::changePage() {
    if (m_currentFile.isEmpty()) {
        m_scratch.write(m_editor.documentText());
        // Taken after the write, which may have moved the scratch file to a new folder.
        readIntoEditor(m_scratch.path());
        m_window.showInPreview(m_scratch.path());
        return;
    }
    switch (writeOwnFile(WriteCause::PageChange)) {
    case WriteResult::Written:
        loadOwnFile(m_currentFile);
        break;
    case WriteResult::Loaded:
    case WriteResult::Unneeded:
        break;
    case WriteResult::Cancelled:
        // The user still sees their page, from the scratch file.
        m_scratch.write(m_editor.documentText());
        m_window.showInPreview(m_scratch.path());
        return;
    }
    m_window.showInPreview(m_currentFile);
}

DocumentSession::DiskNotice DocumentSession::noticeDiskChange() {
    if (m_currentFile.isEmpty() || looksUnchanged(m_currentFile, m_record))
        return {};
    // Taken before the comparison: "Keep mine" then lets the next write replace at most the
    // version the user was told of.
    const FileRecord seen = currentRecord(m_currentFile);
    const DiskChange change = compareWithDisk(m_currentFile, m_record);
    if (change.kind == DiskChange::None)
        return {};
    if (change.kind == DiskChange::Changed && !edited()) {
        loadOwnFile(m_currentFile);
        return {DiskNotice::Reloaded, {}, true};
    }
    m_noticed = seen;
    return {DiskNotice::Pending, describeDiskChange(m_currentFile, change),
            change.kind != DiskChange::Deleted};
}

void DocumentSession::reloadFromDisk() {
    if (!m_currentFile.isEmpty())
        loadOwnFile(m_currentFile);
}

void DocumentSession::keepEditorText() {
    if (!m_currentFile.isEmpty())
        m_record = m_noticed;
}
