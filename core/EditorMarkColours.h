#pragma once

#include <QtGlobal>

// The colours of the editor's caret and selection, fitted to its background and text colours so
// that both stay visible whatever colours the user chose.

// The least contrast ratio of the caret, and of the selection's highlight, against the
// background: WCAG's figure for marks that are not text.
inline constexpr double kMinimumMarkContrast = 3.0;
// The least contrast ratio of selected text against the selection's highlight: WCAG's figure
// for text.
inline constexpr double kMinimumSelectedTextContrast = 4.5;

// The caret's colour and the selection's highlight and text colours, each 0xRRGGBB.
struct EditorMarkColours {
    quint32 caret;
    quint32 selectionBackground;
    quint32 selectionText;
};

// The editor's marks on `background` with text in `text`: the caret takes the text colour where
// that keeps kMinimumMarkContrast, and the selection the desktop's `highlight` and
// `highlightedText` where they keep their contrasts; each colour that falls short gives way to
// black or white, whichever contrasts more.
EditorMarkColours editorMarkColours(quint32 background, quint32 text, quint32 highlight,
                                    quint32 highlightedText);

// The outline of the find bar's matches on `background`: orange where it keeps
// kMinimumMarkContrast, else a dark orange where that does, else black or white.
quint32 searchMatchColour(quint32 background);

// The colour of the line numbers beside text in `text` on `background`: halfway between the two
// where that keeps kMinimumSelectedTextContrast against the background, else the text colour
// where it does, else black or white.
quint32 lineNumberColour(quint32 background, quint32 text);

// The squiggles under markup problems: an error's red and a warning's amber.
struct MarkupProblemColours {
    quint32 error;
    quint32 warning;
};

// The squiggles' colours on `background`: for each, the first of its shades (the usual one, a
// lighter and a darker) that keeps kMinimumMarkContrast, else black or white.
MarkupProblemColours markupProblemColours(quint32 background);
