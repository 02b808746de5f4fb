#pragma once

#include <functional>

class QsciScintillaBase;

// Runs `edit` on `editor` with wrapping off. With wrapping on, Scintilla lays out at once every
// line that one edit changes (80 s for Replace all, or its undo, over 500,000 lines); turned on
// again, it wraps the rows shown first and the rest when idle, and keeps the top line shown.
void editUnwrapped(QsciScintillaBase& editor, const std::function<void()>& edit);
