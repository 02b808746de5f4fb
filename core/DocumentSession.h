#pragma once

#include "ScratchFile.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// What the document needs of the editor: its whole text as bytes.
class DocumentEditor {
public:
    virtual ~DocumentEditor() = default;

    // The editor's whole text, valid until the text next changes.
    virtual QByteArrayView documentText() const = 0;

    // The largest text, in bytes, that the editor holds.
    virtual qint64 capacity() const = 0;

    // Replaces the whole text, caret at the start; the editor's undo cannot bring back the
    // text it held before. A replacement that fails (std::bad_alloc) leaves the text, caret,
    // selection, scroll position and settings as they were.
    virtual void replaceText(const QByteArray& text) = 0;
};

// The answers to the close question "Save changes?".
enum class CloseAnswer { Yes, No, Cancel };

// What the document needs of the main window besides the editor.
class DocumentWindow {
public:
    virtual ~DocumentWindow() = default;

    // Runs the open dialog; the chosen path, or nothing when the user cancels.
    virtual std::optional<QByteArray> chooseFileToOpen() = 0;

    // Runs the save dialog; the chosen path, or nothing when the user cancels.
    virtual std::optional<QByteArray> chooseFileToSave() = 0;

    // Asks whether to save the document before the window closes.
    virtual CloseAnswer askToSaveChanges() = 0;

    // Shows the file at `path` in the preview, without waiting for it to load.
    virtual void showInPreview(const QByteArray& path) = 0;

    // Enables the page control and both Save items; nothing disables them again.
    virtual void enableDocumentControls() = 0;
};

// The document being edited: the editor's text and `currentFile`, the path it is read from
// and written to, empty for an untitled document. Each command runs its steps in order; a
// failure leaves it at the failing step, with the steps before it kept.
class DocumentSession {
public:
    DocumentSession(DocumentEditor& editor, DocumentWindow& window, ScratchFile scratch);

    // The document's path exactly as given; empty when the document is untitled.
    const QByteArray& currentFile() const { return m_currentFile; }

    // File > New: an empty untitled document, shown from the empty scratch file.
    void newDocument();

    // File > Open: reads the chosen file into the editor and shows it. A file that cannot be
    // read leaves the editor and the document's path as they were.
    void open();

    // File > Save: writes a named document to its file; does nothing for an untitled one.
    void save();

    // File > Save as: writes the document to the chosen path, which becomes its path.
    void saveAs();

    // The close sequence: asks about a named document (Cancel throws EAbort, abandoning the
    // close), then removes the scratch file. A failed write abandons the close too.
    void close();

    // The document named on the command line, at the first activation; an empty path does
    // nothing. A missing file stays named, for the first page change to create; a file that is
    // there but cannot be read into the editor is not named, so that no later save writes the
    // editor's text over it.
    void openArgument(const QByteArray& path);

    // Text recovered from a kept copy: it becomes the editor's text and the document at `path`
    // (untitled when empty), which Save writes to.
    void restore(const QByteArray& path, const QByteArray& text);

    // The page change: writes the document (an untitled one to the scratch file), reads it
    // back and shows it.
    void changePage();

private:
    void readIntoEditor(const QByteArray& path);

    DocumentEditor& m_editor;
    DocumentWindow& m_window;
    ScratchFile m_scratch;
    QByteArray m_currentFile;
};
