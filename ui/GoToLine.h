#pragma once

#include "LinePlace.h"

class QsciScintillaBase;
class QWidget;

// "Go to line…": asks for a line, or line:column, in a small box over `parent` and moves the
// caret there; Cancel leaves everything as it was, and a text that is no place is asked again.
void goToLine(QsciScintillaBase& editor, QWidget* parent);

// Puts the caret at `place` with nothing selected: the start of the line, or its column, the
// last line for one beyond it and the line's end for a column beyond that; the line is shown a
// third of the way down the editor. Lines are the text's lines, a CR LF ending one.
void moveCaretTo(QsciScintillaBase& editor, const LinePlace& place);
