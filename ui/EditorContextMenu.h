#pragma once

class QMenu;
class QsciScintilla;

// The editor's context menu: the editor's own items (Undo, Redo, Cut, Copy, Paste, Delete,
// Select All), each showing the key that does the same in this window. That is a key the editor
// binds to the item's command and no enabled action of the window owns, since the window's
// shortcuts come first; an item that has no such key shows none. The caller owns the menu.
QMenu* createEditorContextMenu(QsciScintilla& editor);
