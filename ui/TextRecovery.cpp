#include "TextRecovery.h"

#include "RecoveryJournal.h"
#include "RecoveryRecorder.h"
#include "RecoveryViews.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDateTime>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QThreadPool>

#include <new>

#include <Qsci/qsciscintillabase.h>

TextRecovery::TextRecovery(QsciScintillaBase& editor, QBoxLayout& pages, QMenu& fileMenu,
                           QAction& before, Document document, Restore restore)
    : m_editor(editor), m_document(std::move(document)), m_restore(std::move(restore)),
      m_folder(recovery::defaultFolder()), m_bar(new RecoveryBar) {
    // Below the pages rather than in the Editing page: a program started without a document
    // shows the Viewing page, and the pages cannot be switched until New or Open. Below, the
    // bar moves neither the page tabs nor the top of the text.
    pages.addWidget(m_bar);
    connect(m_bar, &RecoveryBar::openChosen, this, [this] { openCopy(m_offered); });
    connect(m_bar, &RecoveryBar::showAllChosen, this, &TextRecovery::showAll);
    connect(m_bar, &RecoveryBar::discardChosen, this, [this] { recovery::discard(m_offered); });

    auto* item = new QAction(QStringLiteral("Recover text…"), &fileMenu);
    item->setObjectName(QStringLiteral("Recover1"));
    fileMenu.insertAction(&before, item);
    connect(item, &QAction::triggered, this, &TextRecovery::showAll);

    const QPointer<TextRecovery> self(this);
    m_journal = std::make_unique<RecoveryJournal>(m_folder, [self](const QByteArray& reason) {
        QMetaObject::invokeMethod(qApp, [self, reason] {
            if (self)
                self->stopped(QString::fromLocal8Bit(reason));
        });
    });
    m_recorder = std::make_unique<RecoveryRecorder>(editor, *m_journal);
    m_recorder->restart(m_document.path(), m_document.file());

    // The folder is read away from the window, which shows at once.
    QThreadPool::globalInstance()->start([self, folder = m_folder] {
        const bool usable = recovery::makeFolder(folder);
        if (usable)
            recovery::prune(folder, QDateTime::currentMSecsSinceEpoch());
        const QList<recovery::Copy> copies = recovery::unheldCopies(folder);
        QMetaObject::invokeMethod(qApp, [self, usable, copies] {
            if (!self)
                return;
            if (usable)
                self->offer(copies);
            else
                self->stopped(QStringLiteral("the folder cannot be written"));
        });
    });
}

TextRecovery::~TextRecovery() = default;

TextRecovery::Command::Command(TextRecovery& recovery, QByteArray name)
    : m_recovery(recovery), m_name(std::move(name)), m_path(recovery.m_document.path()),
      m_replacements(recovery.m_replacements) {
    m_recovery.m_recorder->capture();
    ++m_recovery.m_commandsRunning;
}

TextRecovery::Command::~Command() {
    --m_recovery.m_commandsRunning;
    // Runs after a command that failed too, while its failure is on its way to the report.
    try {
        const QByteArray path = m_recovery.m_document.path();
        if (m_recovery.m_replacements != m_replacements) {
            m_recovery.m_journal->discard(m_name);
            m_recovery.m_recorder->restart(path, m_recovery.m_document.file());
            return;
        }
        if (path != m_path)
            m_recovery.m_recorder->setPath(path);
        m_recovery.m_recorder->setBase(m_recovery.m_document.file());
    } catch (const std::bad_alloc&) {
        // No memory for a copy of the text: the journal keeps the text it had.
    }
}

void TextRecovery::closed() {
    m_recorder->capture();
    m_journal->discard("Close");
    m_journal->waitUntilWritten();
}

void TextRecovery::textReplacing() {
    // The changes made to the text going, before it goes.
    m_recorder->capture();
}

void TextRecovery::textReplaced() {
    ++m_replacements;
    if (m_commandsRunning > 0) {
        m_recorder->followNewText();
        return;
    }
    try {
        m_recorder->restart(m_document.path(), m_document.file());
    } catch (const std::bad_alloc&) {
        // No memory for a copy of the text: the journal keeps the text it had.
    }
}

void TextRecovery::offer(const QList<recovery::Copy>& copies) {
    for (const recovery::Copy& copy : copies) {
        if (copy.content.hasText()) {
            m_offered = copy.file;
            m_bar->offer(copy);
            return;
        }
    }
}

void TextRecovery::openCopy(const QByteArray& file) {
    const std::optional<recovery::Content> content = recovery::readCopy(file);
    if (!content) {
        m_bar->tell(QStringLiteral("That text is gone, or another Pagequill holds it"));
        return;
    }
    {
        const Command command(*this, "Recover");
        m_restore(content->path, content->text, content->file);
    }
    // The kept copy goes only once the text is in the editor and in the window's own copy.
    if (m_recorder->wholeText() != content->text)
        return;
    m_journal->waitUntilWritten();
    recovery::discard(file);
}

void TextRecovery::showAll() {
    RecoverTextDialog dialog(recovery::unheldCopies(m_folder), m_editor.window());
    connect(&dialog, &RecoverTextDialog::discardChosen, this,
            [](const QByteArray& file) { recovery::discard(file); });
    if (dialog.exec() == QDialog::Accepted && !dialog.chosenFile().isEmpty())
        openCopy(dialog.chosenFile());
}

void TextRecovery::stopped(const QString& reason) {
    if (m_toldStopped)
        return;
    m_toldStopped = true;
    m_bar->tell(QStringLiteral("Unsaved text is not being kept in %1: %2")
                    .arg(QFile::decodeName(m_folder), reason));
}
