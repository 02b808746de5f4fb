/*
 * Asks for a place until the typed text parses or the user cancels, then turns its line and
 * column, counted from 1, into a Scintilla position, counted from 0.
 */
#include "GoToLine.h"

#include <Qsci/qsciscintillabase.h>

#include <QInputDialog>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

} // namespace

void goToLine(QsciScintillaBase& editor, QWidget* parent) {
    const long lines = editor.SendScintilla(Sci::SCI_GETLINECOUNT);
    const QString label = QObject::tr("Line, or line:column (1 to %1):").arg(lines);
    QString typed;
    for (;;) {
        bool confirmed = false;
        typed = QInputDialog::getText(parent, QObject::tr("Go to line"), label, QLineEdit::Normal,
                                      typed, &confirmed);
        if (!confirmed)
            return;
        if (const std::optional<LinePlace> place = parseLinePlace(typed)) {
            moveCaretTo(editor, *place);
            return;
        }
    }
}

void moveCaretTo(QsciScintillaBase& editor, const LinePlace& place) {
    const long lines = editor.SendScintilla(Sci::SCI_GETLINECOUNT);
    const auto line = static_cast<unsigned long>(std::min<qint64>(place.line, lines) - 1);
    const long column =
        static_cast<long>(std::min<qint64>(place.column - 1, std::numeric_limits<int>::max()));
    const long position = editor.SendScintilla(Sci::SCI_FINDCOLUMN, line, column);
    editor.SendScintilla(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(position));
    // Wrapped or folded lines make display rows differ from text lines. With row 100 and 30 rows
    // on screen, row 90 comes to the top.
    const long row = editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, line);
    const long rowsShown = editor.SendScintilla(Sci::SCI_LINESONSCREEN);
    editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE,
                         static_cast<unsigned long>(std::max(0L, row - rowsShown / 3)));
}
