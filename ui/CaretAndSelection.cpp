/*
 * Sets an editor's caret and selection colours, which editorMarkColours() works out from the
 * default style and the palette's highlight pair. Both are read at the call, so it has to be
 * repeated after either changes.
 */
#include "CaretAndSelection.h"

#include "EditorMarkColours.h"
#include "ScintillaColour.h"

#include <Qsci/qsciscintilla.h>

namespace {

// A colour of the default style as 0xRRGGBB.
quint32 defaultStyleColour(const QsciScintilla& editor, unsigned int message) {
    // Scintilla keeps red in the lowest byte: its 0x0000FF becomes 0xFF0000.
    return static_cast<quint32>(
        swapRedAndBlue(editor.SendScintilla(message, QsciScintillaBase::STYLE_DEFAULT)));
}

quint32 paletteColour(const QsciScintilla& editor, QPalette::ColorRole role) {
    // The mask drops the alpha byte that rgb() sets.
    return editor.palette().color(QPalette::Active, role).rgb() & 0xFFFFFF;
}

} // namespace

void fitCaretAndSelection(QsciScintilla& editor) {
    const EditorMarkColours marks =
        editorMarkColours(defaultStyleColour(editor, QsciScintillaBase::SCI_STYLEGETBACK),
                          defaultStyleColour(editor, QsciScintillaBase::SCI_STYLEGETFORE),
                          paletteColour(editor, QPalette::Highlight),
                          paletteColour(editor, QPalette::HighlightedText));
    editor.setCaretForegroundColor(QColor::fromRgb(marks.caret));
    editor.setSelectionBackgroundColor(QColor::fromRgb(marks.selectionBackground));
    editor.setSelectionForegroundColor(QColor::fromRgb(marks.selectionText));
}
