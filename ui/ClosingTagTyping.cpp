/*
 * After a typed '/', asks closingTagCompletion what belongs at the caret, inserts it and puts the
 * caret behind it.
 */
#include "ClosingTagTyping.h"

#include "ClosingTagCompletion.h"
#include "MemoWidget.h"

using Sci = QsciScintillaBase;

ClosingTagTyping::ClosingTagTyping(MemoWidget& editor, std::function<bool()> active)
    : QObject(&editor), m_editor(editor), m_active(std::move(active)) {
    connect(&m_editor, &Sci::SCN_CHARADDED, this, &ClosingTagTyping::characterTyped);
}

void ClosingTagTyping::characterTyped(int character) {
    if (character != '/' || !m_active())
        return;
    // One completion at one caret cannot serve several selections, so none is made.
    if (m_editor.SendScintilla(Sci::SCI_GETSELECTIONS) != 1)
        return;
    const qint64 caret = m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const QByteArray completion = closingTagCompletion(m_editor.documentText(), caret);
    if (completion.isEmpty())
        return;
    m_editor.SendScintilla(Sci::SCI_BEGINUNDOACTION);
    m_editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(caret),
                           completion.constData());
    m_editor.SendScintilla(Sci::SCI_ENDUNDOACTION);
    // Text inserted at the caret leaves the caret in front of it. The QByteArray's size is in
    // bytes, as Scintilla's positions are.
    m_editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(caret + completion.size()));
}
