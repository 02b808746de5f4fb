/*
 * Brackets a callback between saving the editor's wrap mode and restoring it, whether the callback
 * returns or throws.
 */
#include "UnwrappedEdit.h"

#include <Qsci/qsciscintillabase.h>

void editUnwrapped(QsciScintillaBase& editor, const std::function<void()>& edit) {
    using Sci = QsciScintillaBase;
    // Already off, as in a nested call, it is restored as off.
    const long wrapMode = editor.SendScintilla(Sci::SCI_GETWRAPMODE);
    editor.SendScintilla(Sci::SCI_SETWRAPMODE, static_cast<unsigned long>(Sci::SC_WRAP_NONE));
    try {
        edit();
    } catch (...) {
        editor.SendScintilla(Sci::SCI_SETWRAPMODE, static_cast<unsigned long>(wrapMode));
        throw;
    }
    editor.SendScintilla(Sci::SCI_SETWRAPMODE, static_cast<unsigned long>(wrapMode));
}
