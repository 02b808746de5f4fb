#pragma once

#include "DocumentEncoding.h"
#include "FileRecord.h"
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

// The answers to the question asked before writing over a file that changed on disk.
enum class DiskChangeAnswer { Overwrite, LoadFromDisk, Cancel };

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

    // Asks what to do about the document's file, which is no longer what was last read or
    // written: `what` tells what happened to it.
    virtual DiskChangeAnswer askAboutDiskChange(const QByteArray& what) = 0;

    // Asks, once, whether to write the edited text over the document's file, which is not text:
    // `kind` tells what it is.
    virtual bool askToWriteNotText(const QByteArray& path, const QByteArray& kind) = 0;

    // Shows that the document's file at `path` is not text, and what it is; an empty `kind`
    // takes the notice away.
    virtual void showNotTextNotice(const QByteArray& path, const QByteArray& kind) = 0;

    // Shows the file at `path` in the preview, without waiting for it to load.
    virtual void showInPreview(const QByteArray& path) = 0;

    // Enables the page control and both Save items; nothing disables them again.
    virtual void enableDocumentControls() = 0;
};

// The document being edited: the editor's text and `currentFile`, the path it is read from
// and written to, empty for an untitled document. Each command runs its steps in order; a
// failure leaves it at the failing step, with the steps before it kept.
//
// No write of a named document loses what another program wrote: the session records what its
// file was when last read or written, and before each write (the page change, Save, the close
// question's Yes) checks that the file is still that. A file that changed meanwhile is written
// over only when the user says so; a file that was deleted is simply written again. A file
// with a UTF-16 byte-order mark is written back in UTF-16 with the same mark, and a file whose
// content is not text is never written while its text in the editor is as it was read.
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
    // (untitled when empty), which Save writes to. `base` records what the file was when the
    // text was last read from it or written to it: a file changed since is not written over
    // without the user's word, nor is any file when there is no record.
    void restore(const QByteArray& path, const QByteArray& text,
                 const std::optional<FileRecord>& base);

    // What the named document's file was when last read or written.
    const FileRecord& fileRecord() const { return m_record; }

    // The page change: writes the document (an untitled one to the scratch file), reads it
    // back and shows it. When the user keeps the named document's file from being written
    // over, the editor's text is shown from the scratch file instead.
    void changePage();

    // What noticeDiskChange found.
    struct DiskNotice {
        enum Kind {
            None,     // the file is as it was last read or written
            Reloaded, // it changed and the unedited editor now holds its new text
            Pending,  // it changed (or went) under the user's edits: see `what`
        };
        Kind kind = None;
        QByteArray what;
        // The file is there to be reloaded.
        bool canReload = false;
    };

    // Looks at the named document's file after a sign that it changed on disk: an editor
    // holding the text as last read or written takes the file's new text at once.
    DiskNotice noticeDiskChange();

    // Loads the named document's file as it is now into the editor.
    void reloadFromDisk();

    // Keeps the editor's text over the file's content as the last notice found it: the next
    // write may replace that content without a question, but not any later change.
    void keepEditorText();

private:
    // What a write of the named document to its own file came to.
    enum class WriteResult {
        Written,   // the editor's text is in the file
        Loaded,    // the file's new content is in the editor instead
        Unneeded,  // the file, which is not text, holds the unedited text as it was read
        Cancelled, // the user kept the file from being written
    };
    enum class WriteCause { PageChange, Command };

    void readIntoEditor(const QByteArray& path);
    // Reads the named document's file into the editor, with what it is: its record, encoding
    // and kind.
    void loadOwnFile(const QByteArray& path);
    void forgetOwnFile();
    WriteResult writeOwnFile(WriteCause cause);
    // Writes the editor's text to `path` in the document's encoding and records the file; when
    // `expected` is given, only if the file is still as it records (or gone) right before it is
    // replaced: false, nothing written, when it is not.
    bool writeText(const QByteArray& path, const FileRecord* expected);
    bool edited() const;

    DocumentEditor& m_editor;
    DocumentWindow& m_window;
    ScratchFile m_scratch;
    QByteArray m_currentFile;
    // What the named document's file was when last read or written.
    FileRecord m_record;
    // What the file was when noticeDiskChange last found it changed under the user's edits.
    FileRecord m_noticed;
    TextEncoding m_encoding = TextEncoding::Bytes;
    // What the file is when it is not text; empty for text.
    QByteArray m_notTextKind;
    bool m_mayWriteNotText = false;
    // The hash of the editor's text as last read or written.
    size_t m_textHash = 0;
};
