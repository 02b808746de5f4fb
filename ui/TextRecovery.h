#pragma once

#include "RecoveryFolder.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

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
    // (empty for an untitled one).
    using Restore = std::function<void(const QByteArray& path, const QByteArray& text)>;

    // The bar goes below `pages`, the menu item into `fileMenu` before `before`.
    TextRecovery(QsciScintillaBase& editor, QBoxLayout& pages, QMenu& fileMenu, QAction& before,
                 std::function<QByteArray()> currentFile, Restore restore);
    ~TextRecovery() override;

    // A File command while it runs: one that replaces the editor's text discards it, and the
    // copy is kept, marked with the command's name, unless the text was empty or on disk; a
    // command that names the document anew gives the copy the new path.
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
        void* const m_document;
    };

    // The window closed: its copy is kept unless the text is empty or on disk.
    void closed();

private:
    void offer(const QList<recovery::Copy>& copies);
    void openCopy(const QByteArray& file);
    void showAll();
    void stopped(const QString& reason);
    void* editorDocument() const;

    QsciScintillaBase& m_editor;
    const std::function<QByteArray()> m_currentFile;
    const Restore m_restore;
    const QByteArray m_folder;
    RecoveryBar* m_bar;
    QByteArray m_offered;
    bool m_toldStopped = false;
    std::unique_ptr<RecoveryJournal> m_journal;
    std::unique_ptr<RecoveryRecorder> m_recorder;
};
