/*
 * Checks markup on a pool thread while the user types on, and marks only findings that still fit
 * the text. A change leads to textChanged, which cancels the running check, raises the generation
 * and restarts the pause; its end leads to startCheck. The result comes back through the event
 * queue to finished, which compares generations before marking. The worker gets copies and shares
 * only the cancel flag.
 */
#include "LiveMarkupCheck.h"

#include "MarkupProblemMarks.h"
#include "MemoWidget.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

LiveMarkupCheck::LiveMarkupCheck(MemoWidget& editor, std::function<QString()> documentPath,
                                 Checker checker)
    : QObject(&editor), m_editor(editor), m_documentPath(std::move(documentPath)),
      m_checker(std::move(checker)), m_marks(new MarkupProblemMarks(editor)) {
    if (!m_checker) {
        m_checker = [](QByteArrayView text, const QString& path, const std::atomic_bool* cancel) {
            return checkMarkup(text, path, cancel);
        };
    }
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMilliseconds);
    connect(&m_pause, &QTimer::timeout, this, &LiveMarkupCheck::startCheck);
    connect(&m_editor, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int modification) {
        // Only insertions and deletions count here; Scintilla sends this signal for styling and
        // markers too, which leave the text as it is.
        if (modification &
            (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE))
            textChanged();
    });
    // A new document has none of the marks, which belonged to the text it replaced.
    connect(&m_editor, &MemoWidget::textReplaced, this, [this] {
        if (m_on)
            m_marks->clear();
        textChanged();
    });
}

LiveMarkupCheck::~LiveMarkupCheck() {
    cancelRunning();
}

QLabel& LiveMarkupCheck::bar() const {
    return m_marks->bar();
}

void LiveMarkupCheck::setOn(bool on) {
    if (on == m_on)
        return;
    m_on = on;
    cancelRunning();
    // Findings already waiting in the event queue can no longer be cancelled; the new count makes
    // finished drop them.
    ++m_generation;
    if (on) {
        startCheck();
    } else {
        m_pause.stop();
        m_marks->clear();
    }
}

void LiveMarkupCheck::documentCommandDone() {
    if (m_on && m_documentPath() != m_checkedPath)
        textChanged();
}

void LiveMarkupCheck::textChanged() {
    if (!m_on)
        return;
    cancelRunning();
    ++m_generation;
    // Starting a running timer begins its 300 ms anew, so steady typing keeps putting the check
    // off.
    m_pause.start();
}

void LiveMarkupCheck::cancelRunning() {
    if (m_cancelRunning)
        m_cancelRunning->store(true);
    // The worker holds its own share of the flag, which therefore outlives this reset.
    m_cancelRunning.reset();
}

void LiveMarkupCheck::startCheck() {
    cancelRunning();
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_cancelRunning = cancel;
    // The check reads a copy: the editor's text changes under it as the user types on.
    const QByteArray text = m_editor.documentText().toByteArray();
    const QString path = m_documentPath();
    m_checkedPath = path;
    const quint64 generation = m_generation;
    // The worker only carries this pointer; it is tested on the window's thread, where it is null
    // once the object is gone.
    QPointer<LiveMarkupCheck> self(this);
    QThreadPool::globalInstance()->start(
        [self, text, path, generation, cancel, checker = m_checker] {
            if (cancel->load())
                return; // a later text came while this waited for a thread
            MarkupCheckResult result = checker(text, path, cancel.get());
            if (cancel->load())
                return;
            // Back on the window's thread, where the editor is.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, generation, result = std::move(result)] {
                    if (self)
                        self->finished(generation, result);
                },
                Qt::QueuedConnection);
        });
}

void LiveMarkupCheck::finished(quint64 generation, const MarkupCheckResult& result) {
    // If a check began at generation 5 and the user typed since, the count is 6 and its findings
    // are dropped.
    if (!m_on || generation != m_generation || result.cancelled)
        return;
    m_cancelRunning.reset();
    m_marks->show(result);
    emit marked();
}
