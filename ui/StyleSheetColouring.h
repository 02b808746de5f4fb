#pragma once

#include <QtGlobal>

class QsciScintillaBase;

// Colours the style sheets inside <style> elements, which the HTML lexer leaves in the text
// colour: indicators that set the text's colour mark their selectors, at-rules, property names,
// values and comments over the lexer's styles. Like the lexer's styling, the colouring covers
// only the rows shown; indicators belong to the document and move with its edits.
class StyleSheetColouring {
public:
    explicit StyleSheetColouring(QsciScintillaBase& editor) : m_editor(editor) {}

    // Gives each part of a style sheet its colour on `background`, 0xRRGGBB.
    void setColours(quint32 background);
    // Colours the style sheets on the rows shown anew, styling them with the lexer first if
    // painting has not.
    void colourRowsShown();
    // Takes the colouring off the whole document.
    void clear();

private:
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;

    QsciScintillaBase& m_editor;
};
