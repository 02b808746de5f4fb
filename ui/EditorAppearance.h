#pragma once

#include "AppearanceDialogs.h"

#include <QColor>
#include <QFont>

class MemoWidget;
class QWidget;
struct Theme;

// The editor's looks as the View menu changes them, and what the font and colour dialogs
// remember from one opening to the next. Nothing is kept beyond the end of the program.
class EditorAppearance {
public:
    EditorAppearance(MemoWidget& editor, AppearanceDialogs& dialogs);

    // Gives the editor the look it starts with: `font` in the window-text colour, on the
    // window colour.
    void applyStartLook(const QFont& font);

    // "Font of editing": runs the font dialog on its own remembered font and colour; a confirmed
    // choice becomes the remembered font and colour and the editor's whole font, colour
    // included.
    void chooseFont(QWidget* parent);

    // "Color of a background": runs the colour dialog on its own remembered colour; a confirmed
    // choice becomes the remembered colour and the editor's background.
    void chooseBackground(QWidget* parent);

    // Sets the editor's background and text colours from `theme`; the font's face, size and
    // style and the dialogs' remembered values stay.
    void applyTheme(const Theme& theme);

    // "Highlight markup": colours the markup, in colours that follow the font, the text colour
    // and the background through every later change; off, the editor shows plain text.
    void highlightMarkup(bool on);

private:
    MemoWidget& m_editor;
    AppearanceDialogs& m_dialogs;
    FontChoice m_fontChoice;
    QColor m_background;
};
