/*
 * Keeps a margin of line numbers in step with the editor's default style and line count. Turning
 * it on runs refit, which copies colours, face and size to the line number style and then calls
 * fitWidth; that order matters, since the width is measured in that style. Later content updates
 * call fitWidth alone, which leaves the margin as it is until the number of digits changes.
 */
#include "LineNumberMargin.h"

#include "EditorMarkColours.h"
#include "ScintillaColour.h"

#include <Qsci/qsciscintillabase.h>

#include <QByteArray>

namespace {

using Sci = QsciScintillaBase;

constexpr unsigned long kMargin = 0;
// Room on either side of the numbers, in pixels.
constexpr long kPadding = 8;

} // namespace

LineNumberMargin::LineNumberMargin(QsciScintillaBase& editor) : m_editor(editor) {
    // Scintilla tells of changed text as it paints it: a new digit widens the margin then.
    QObject::connect(&editor, &Sci::SCN_UPDATEUI, &editor, [this](int updated) {
        if (m_on && (updated & Sci::SC_UPDATE_CONTENT))
            fitWidth();
    });
}

void LineNumberMargin::setOn(bool on) {
    m_on = on;
    m_editor.SendScintilla(Sci::SCI_SETMARGINTYPEN, kMargin,
                           static_cast<long>(Sci::SC_MARGIN_NUMBER));
    if (!on) {
        m_editor.SendScintilla(Sci::SCI_SETMARGINWIDTHN, kMargin, 0L);
        return;
    }
    refit();
}

void LineNumberMargin::refit() {
    const auto back = m_editor.SendScintilla(Sci::SCI_STYLEGETBACK, Sci::STYLE_DEFAULT);
    const auto fore = m_editor.SendScintilla(Sci::SCI_STYLEGETFORE, Sci::STYLE_DEFAULT);
    // Scintilla keeps red in the lowest byte, so both colours are swapped for lineNumberColour and
    // its answer is swapped back.
    const quint32 colour = lineNumberColour(static_cast<quint32>(swapRedAndBlue(back)),
                                            static_cast<quint32>(swapRedAndBlue(fore)));
    m_editor.SendScintilla(Sci::SCI_STYLESETBACK, Sci::STYLE_LINENUMBER, back);
    m_editor.SendScintilla(Sci::SCI_STYLESETFORE, Sci::STYLE_LINENUMBER, swapRedAndBlue(colour));
    // The numbers in the text's face and size.
    const long faceLength = m_editor.SendScintilla(Sci::SCI_STYLEGETFONT, Sci::STYLE_DEFAULT,
                                                   static_cast<void*>(nullptr));
    // The call before gave the length alone; QByteArray keeps a byte past its size for the closing
    // NUL.
    QByteArray face(faceLength, '\0');
    m_editor.SendScintilla(Sci::SCI_STYLEGETFONT, Sci::STYLE_DEFAULT,
                           static_cast<void*>(face.data()));
    m_editor.SendScintilla(Sci::SCI_STYLESETFONT, Sci::STYLE_LINENUMBER, face.constData());
    m_editor.SendScintilla(
        Sci::SCI_STYLESETSIZEFRACTIONAL, Sci::STYLE_LINENUMBER,
        m_editor.SendScintilla(Sci::SCI_STYLEGETSIZEFRACTIONAL, Sci::STYLE_DEFAULT));
    // Zero matches no digit count, so fitWidth measures again even when only the font has changed.
    m_digits = 0;
    if (m_on)
        fitWidth();
}

void LineNumberMargin::fitWidth() {
    const int digits =
        QByteArray::number(static_cast<qlonglong>(m_editor.SendScintilla(Sci::SCI_GETLINECOUNT)))
            .size();
    if (digits == m_digits)
        return;
    m_digits = digits;
    // With 1200 lines this is 9999, and the margin becomes its width plus 8 pixels.
    const QByteArray widest(digits, '9');
    const long width =
        m_editor.SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_LINENUMBER, widest.constData());
    m_editor.SendScintilla(Sci::SCI_SETMARGINWIDTHN, kMargin, width + kPadding);
}
