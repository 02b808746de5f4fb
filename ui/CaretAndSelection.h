#pragma once

class QsciScintilla;

// Gives the caret and the selection of `editor` colours that stay visible on its current
// background and text colours: the caret in the text colour where it contrasts enough, the
// selection in the desktop's highlight colours where they do (see editorMarkColours).
void fitCaretAndSelection(QsciScintilla& editor);
