#pragma once

#include "StyleSheetColouring.h"

class QsciScintillaBase;

// Markup highlighting of the editor: Scintilla's HTML lexer with the program's own element
// names, and the style sheets inside <style> coloured over it, in colours that follow the
// editor's font, text colour and background. Off, the editor shows plain text exactly as
// before.
class MarkupHighlighting {
public:
    explicit MarkupHighlighting(QsciScintillaBase& editor);

    bool isOn() const { return m_on; }

    // Turns the highlighting on or off.
    void setOn(bool on);
    // Gives the editor's document the lexer that the highlighting calls for. The lexer belongs
    // to the document: a document swapped in needs it again.
    void applyToDocument();
    // Colours the markup anew after the default style's font or colours changed.
    void recolour();

private:
    QsciScintillaBase& m_editor;
    bool m_on = false;
    StyleSheetColouring m_styleSheets;
};
