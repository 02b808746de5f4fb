#pragma once

#include "CaretRowInsertion.h"
#include "DocumentSession.h"
#include "LineNumberMargin.h"
#include "MarkupHighlighting.h"

#include <Qsci/qsciscintilla.h>

#include <utility>

// The editor holding the document: a plain QScintilla editor whose text is bytes, with CR LF
// line breaks, word wrap and no margins
// but the line numbers when they are on. Menu shortcuts always win over its own key bindings,
// and Tab moves the focus instead of typing.
class MemoWidget : public QsciScintilla, public RowEditor, public DocumentEditor {
    Q_OBJECT

public:
    explicit MemoWidget(QWidget* parent = nullptr);

    qint64 selectionEnd() const override;
    qint64 collapseSelectionToRowStart(qint64 position) override;
    void insertText(qint64 position, const QByteArray& text, qint64 caret) override;

    // The editor's whole text as bytes, in place: no copy is made.
    QByteArrayView documentText() const override;
    // Scintilla counts positions in int: a larger text does not fit.
    qint64 capacity() const override;
    // The memory Scintilla keeps the text in, with the room it keeps for typing: the text up to
    // the room, the room, the rest of the text.
    std::pair<const char*, const char*> documentMemory() const;
    // Loads the text byte for byte, zero bytes and bytes that are not UTF-8 included, with no
    // undo back to the text it replaces.
    void replaceText(const QByteArray& text) override;

    // Sets the whole font and its colour, and the background, through the default style so
    // that they reach every byte of the text.
    void setEditorFont(const QFont& font, const QColor& colour);
    void setTextColour(const QColor& colour);
    void setBackground(const QColor& colour);

    // Colours the markup with the HTML lexer, in colours that follow the editor's font, text
    // colour and background; off, the editor shows plain text again, exactly as before.
    void setMarkupHighlighting(bool on);
    // Shows the line numbers in the left margin, in colours that follow the editor's.
    void setLineNumbers(bool on);

    // The input method's view of the text around the caret: its text line (see
    // caretLineInputQuery); everything else as QScintilla answers it.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Undo and redo, from the context menu or the keys, edit with wrapping off, so that undoing
    // a Replace all over a large page does not lay out each of its lines at once.
    void undo() override;
    void redo() override;

signals:
    // The text colour or the background changed.
    void coloursChanged();
    // The whole text is about to be replaced by replaceText, and has been (a failed replacement
    // tells of none).
    void textReplacing();
    void textReplaced();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The editor's own menu, showing beside each item the key that does it in this window.
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void setUpEditor();
    void styleShortRuns(int position);
    // Takes the write faults that a fork left on the document's memory ahead of the typing.
    void prefaultDocumentMemory() const;

    MarkupHighlighting m_markup;
    LineNumberMargin m_lineNumbers;
};
