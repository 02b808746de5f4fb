#include "DocumentSession.h"

#include "DocumentFile.h"
#include "Failures.h"

#include <new>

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
        throw textExceedsCapacity();
    }
}

void DocumentSession::newDocument() {
    // The previous path is forgotten first, so that when the scratch file cannot be written,
    // no later Save or page change writes the emptied editor over the previous document.
    m_currentFile.clear();
    if (!m_editor.documentText().isEmpty())
        m_editor.replaceText(QByteArray());
    m_scratch.write(m_editor.documentText());
    readIntoEditor(m_scratch.path());
    m_window.showInPreview(m_scratch.path());
    m_window.enableDocumentControls();
}

void DocumentSession::open() {
    const std::optional<QByteArray> chosen = m_window.chooseFileToOpen();
    if (!chosen)
        return;
    readIntoEditor(*chosen);
    // Once its text is in the editor the document is the opened one, even if the preview then
    // fails to start: a later page change or Save must not write it over the previous file.
    m_currentFile = *chosen;
    m_window.enableDocumentControls();
    m_window.showInPreview(*chosen);
}

void DocumentSession::save() {
    if (!m_currentFile.isEmpty())
        writeDocumentFile(m_currentFile, m_editor.documentText());
}

void DocumentSession::saveAs() {
    const std::optional<QByteArray> chosen = m_window.chooseFileToSave();
    if (!chosen)
        return;
    writeDocumentFile(*chosen, m_editor.documentText());
    m_currentFile = *chosen;
}

void DocumentSession::close() {
    if (!m_currentFile.isEmpty()) {
        switch (m_window.askToSaveChanges()) {
        case CloseAnswer::Cancel:
            throw EAbort();
        case CloseAnswer::Yes:
            writeDocumentFile(m_currentFile, m_editor.documentText());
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
        readIntoEditor(path);
    } catch (...) {
        if (pathExists(path))
            m_currentFile = previousFile;
        throw;
    }
}

void DocumentSession::restore(const QByteArray& path, const QByteArray& text) {
    m_editor.replaceText(text);
    m_currentFile = path;
    m_window.enableDocumentControls();
}

void DocumentSession::changePage() {
    if (m_currentFile.isEmpty())
        m_scratch.write(m_editor.documentText());
    else
        writeDocumentFile(m_currentFile, m_editor.documentText());
    // Taken after the write, which may have moved the scratch file to a new folder.
    const QByteArray target = m_currentFile.isEmpty() ? m_scratch.path() : m_currentFile;
    readIntoEditor(target);
    m_window.showInPreview(target);
}
