#pragma once

#include "FileRecord.h"
#include "RecoveryFolder.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QBoxLayout;
class QMenu;
class QsciScintillaBase;
class RecoveryBar;
class RecoveryJournal;
class RecoveryRecorder;

// The window's side of text recovery: its recovery copy, fed from the editor; the copy kept
// when a command discards the text; at start, the bar that offers text that no running program
// holds; and File > "Recover text…". Nothing is ever restored unless the user asks.
class TextRecovery : public QObject {
    Q_OBJECT

public:
    // A recovered text goes into the editor through `restore`, as the document at its path
    // (empty for an untitled one), with what its file was when the text was last read from it
    // or written to it when the copy tells.
    using Restore = std::function<void(const QByteArray& path, const QByteArray& text,
                                       const std::optional<FileRecord>& base)>;

    // The document the editor holds: its path, and what its file was when last read or written.
    struct Document {
        std::function<QByteArray()> path;
        std::function<FileRecord()> file;
    };

    // The bar goes below `pages`, the menu item into `fileMenu` before `before`.
    TextRecovery(QsciScintillaBase& editor, QBoxLayout& pages, QMenu& fileMenu, QAction& before,
                 Document document, Restore restore);
    ~TextRecovery() override;

    // A command on the document while it runs: one that replaces the editor's text discards
    // it, and the copy is kept, marked with the command's name, unless the text was empty or on
    // disk; a command that names the document anew gives the copy the new path, and one that
    // writes or reads the file gives it what the file now is.
    class Command {
    public:
        Command(TextRecovery& recovery, QByteArray name);
        ~Command();
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;

    private:
        TextRecovery& m_recovery;
        const QByteArray m_name;
        const QByteArray m_path;
        const quint64 m_replacements;
    };

    // The window closed: its copy is kept unless the text is empty or on disk.
    void closed();

    // The editor's whole text is about to be replaced, and has been: the copy then starts anew
    // from the new text (when no command runs; else once the command ends).
    void textReplacing();
    void textReplaced();

private:
    void offer(const QList<recovery::Copy>& copies);
    void openCopy(const QByteArray& file);
    void showAll();
    void stopped(const QString& reason);

    QsciScintillaBase& m_editor;
    const Document m_document;
    const Restore m_restore;
    const QByteArray m_folder;
    RecoveryBar* m_bar;
    QByteArray m_offered;
    bool m_toldStopped = false;
    quint64 m_replacements = 0;
    int m_commandsRunning = 0;
    std::unique_ptr<RecoveryJournal> m_journal;
    std::unique_ptr<RecoveryRecorder> m_recorder;
};
