#pragma once

#include "CaretRowInsertion.h"

#include <Qsci/qsciscintilla.h>

// The editor holding the document: a plain QScintilla editor whose text is bytes, with CR LF
// line breaks, word wrap and no margins. Menu shortcuts always win over its own key bindings,
// and Tab moves the focus instead of typing.
class MemoWidget : public QsciScintilla, public RowEditor {
    Q_OBJECT

public:
    explicit MemoWidget(QWidget* parent = nullptr);

    qint64 selectionEnd() const override;
    qint64 rowStartOf(qint64 position) const override;
    void insertText(qint64 position, const QByteArray& text, qint64 caret) override;

    // The editor's whole text as bytes.
    QByteArray bytes() const;

    // Sets the whole font and its colour, and the background, through the default style so
    // that they reach every byte of the text.
    void setEditorFont(const QFont& font, const QColor& colour);
    void setTextColour(const QColor& colour);
    void setBackground(const QColor& colour);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void setUpEditor();
};
