#pragma once

#include <QVariant>

class QsciScintillaBase;

// What the editor tells an input method about the text around the caret: the caret's text line
// (line break excluded), and the caret and anchor within it in UTF-16 code units. QScintilla
// itself hands over the whole paragraph between blank lines, which in a page without blank
// lines is the whole document, copied and converted on every key press.
QVariant caretLineInputQuery(const QsciScintillaBase& editor, Qt::InputMethodQuery query);
