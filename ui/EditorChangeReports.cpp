/*
 * Turns Scintilla's change notices into accessibility events. A removal is reported from the
 * notice before it, while its text can still be read; an insertion is noted in m_insertion and
 * reported later, once its text is in. A pending insertion goes out before the next change or
 * caret report, so listeners hear events in the order they happened.
 */
#include "EditorChangeReports.h"

#include "EditorAccessible.h"

#include <Qsci/qsciscintillabase.h>

EditorChangeReports::EditorChangeReports(QsciScintillaBase& editor, Delivery deliver)
    : QObject(&editor), m_editor(editor), m_deliver(deliver) {
    connect(&editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length) {
                noticeModification(position, type, length);
            });
    connect(&editor, &QsciScintillaBase::SCN_UPDATEUI, this, &EditorChangeReports::noticeUpdate);
    QAccessible::installActivationObserver(this);
    // The observer hears only of later switches, so the present state is read here.
    accessibilityActiveChanged(QAccessible::isActive());
}

EditorChangeReports::~EditorChangeReports() {
    QAccessible::removeActivationObserver(this);
}

void EditorChangeReports::accessibilityActiveChanged(bool active) {
    m_active = active;
    // No offset is -1, so the first update after a switch reports the caret even if it has not
    // moved.
    m_caret = -1;
}

void EditorChangeReports::noticeModification(int position, int type, int length) {
    if (!m_active)
        return;
    // This comes before the new change is handled, as that change could move or remove the text at
    // the noted position.
    reportInsertion();
    if (type & QsciScintillaBase::SC_MOD_BEFOREINSERT) {
        // The text is not in yet, but its offset is already final, since it depends only on what
        // stands before it.
        m_insertion = {position, length, EditorAccessible::offsetIn(m_editor, position)};
        QMetaObject::invokeMethod(this, &EditorChangeReports::reportInsertion,
                                  Qt::QueuedConnection);
    } else if (type & QsciScintillaBase::SC_MOD_BEFOREDELETE) {
        QAccessibleTextRemoveEvent event(
            &m_editor, EditorAccessible::offsetIn(m_editor, position),
            EditorAccessible::textIn(m_editor, position, position + length));
        m_deliver(&event);
    }
}

void EditorChangeReports::reportInsertion() {
    if (m_insertion.position < 0)
        return;
    // Emptying m_insertion first keeps the queued call, or a call made during delivery, from
    // reporting it twice.
    const Insertion insertion = std::exchange(m_insertion, Insertion{});
    QAccessibleTextInsertEvent event(
        &m_editor, insertion.offset,
        EditorAccessible::textIn(m_editor, insertion.position,
                                 insertion.position + insertion.length));
    m_deliver(&event);
}

void EditorChangeReports::noticeUpdate(int) {
    if (!m_active)
        return;
    reportInsertion();
    reportSelectionAndCaret();
}

void EditorChangeReports::reportSelectionAndCaret() {
    const auto offsetOf = [this](unsigned int message) {
        return EditorAccessible::offsetIn(m_editor, m_editor.SendScintilla(message));
    };
    const int start = offsetOf(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const int end = offsetOf(QsciScintillaBase::SCI_GETSELECTIONEND);
    // With nothing selected, start and end follow the caret, so a move from 3 to 5 is no selection
    // change. Collapsing 3 to 7 into 7 is one, because the previous selection was not empty.
    const bool selectionSeen = start != end || m_selectionStart != m_selectionEnd;
    if (selectionSeen && (start != m_selectionStart || end != m_selectionEnd)) {
        QAccessibleTextSelectionEvent event(&m_editor, start, end);
        m_deliver(&event);
    }
    m_selectionStart = start;
    m_selectionEnd = end;
    const int caret = offsetOf(QsciScintillaBase::SCI_GETCURRENTPOS);
    if (caret != m_caret) {
        m_caret = caret;
        QAccessibleTextCursorEvent event(&m_editor, caret);
        m_deliver(&event);
    }
}
