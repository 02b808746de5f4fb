/*
 * Passes the looks chosen in the dialogs, or given by a theme, on to the editor. Only a confirmed
 * dialog changes m_fontChoice or m_background; the start look and themes bypass them, so a dialog
 * can open on values other than those the editor shows.
 */
#include "EditorAppearance.h"

#include "FormFonts.h"
#include "MemoWidget.h"
#include "ThemeTable.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The font dialog's font until the user first confirms a choice: 8 points, which is 11 pixels
// at 96 pixels per inch.
QFont firstDialogFont() {
    return formFontInPoints(8);
}

QColor windowTextColour() {
    return QGuiApplication::palette().color(QPalette::WindowText);
}

} // namespace

// Reads the palette, so the QGuiApplication must exist by now. The editor and the dialogs are held
// by reference and must outlive this object.
EditorAppearance::EditorAppearance(MemoWidget& editor, AppearanceDialogs& dialogs)
    : m_editor(editor), m_dialogs(dialogs), m_fontChoice{firstDialogFont(), windowTextColour()},
      m_background(Qt::black) {}

void EditorAppearance::applyStartLook(const QFont& font) {
    m_editor.setEditorFont(font, windowTextColour());
    m_editor.setBackground(QGuiApplication::palette().color(QPalette::Base));
}

void EditorAppearance::chooseFont(QWidget* parent) {
    const std::optional<FontChoice> chosen = m_dialogs.chooseFont(m_fontChoice, parent);
    // No value means no confirmed choice: the remembered font and the editor both stay.
    if (!chosen)
        return;
    m_fontChoice = *chosen;
    m_editor.setEditorFont(m_fontChoice.font, m_fontChoice.colour);
}

void EditorAppearance::chooseBackground(QWidget* parent) {
    const std::optional<QColor> chosen = m_dialogs.chooseColour(m_background, parent);
    if (!chosen)
        return;
    m_background = *chosen;
    m_editor.setBackground(m_background);
}

void EditorAppearance::applyTheme(const Theme& theme) {
    m_editor.setBackground(QColor::fromRgb(theme.background));
    // Goes through setTextColour, as setEditorFont would need a font as well.
    m_editor.setTextColour(QColor::fromRgb(theme.text));
}

void EditorAppearance::highlightMarkup(bool on) {
    m_editor.setMarkupHighlighting(on);
}
