#include "MarkupHighlighting.h"

#include "HtmlVocabulary.h"
#include "MarkupPalette.h"
#include "ScintillaColour.h"
#include "ScintillaSetting.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintillabase.h>

namespace {

// The HTML lexer's styles that markup highlighting colours, by class. Every other style (plain
// text, the server-side script languages) keeps the text colour.
struct StyledClass {
    int style;
    MarkupClass markupClass;
};

constexpr StyledClass kStyledClasses[] = {
    {QsciLexerHTML::Tag, MarkupClass::Tag},
    {QsciLexerHTML::XMLTagEnd, MarkupClass::Tag},
    {QsciLexerHTML::XMLStart, MarkupClass::Tag},
    {QsciLexerHTML::XMLEnd, MarkupClass::Tag},
    {QsciLexerHTML::Script, MarkupClass::Tag},
    {QsciLexerHTML::OtherInTag, MarkupClass::Tag},
    {QsciLexerHTML::SGMLDefault, MarkupClass::Tag},
    {QsciLexerHTML::SGMLCommand, MarkupClass::Tag},
    {QsciLexerHTML::SGMLParameter, MarkupClass::Tag},
    {QsciLexerHTML::SGMLBlockDefault, MarkupClass::Tag},
    {QsciLexerHTML::UnknownTag, MarkupClass::UnknownTag},
    {QsciLexerHTML::SGMLError, MarkupClass::UnknownTag},
    {QsciLexerHTML::Attribute, MarkupClass::Attribute},
    {QsciLexerHTML::UnknownAttribute, MarkupClass::Attribute},
    {QsciLexerHTML::HTMLNumber, MarkupClass::AttributeValue},
    {QsciLexerHTML::HTMLDoubleQuotedString, MarkupClass::AttributeValue},
    {QsciLexerHTML::HTMLSingleQuotedString, MarkupClass::AttributeValue},
    {QsciLexerHTML::HTMLValue, MarkupClass::AttributeValue},
    {QsciLexerHTML::SGMLDoubleQuotedString, MarkupClass::AttributeValue},
    {QsciLexerHTML::SGMLSingleQuotedString, MarkupClass::AttributeValue},
    {QsciLexerHTML::HTMLComment, MarkupClass::Comment},
    {QsciLexerHTML::ASPXCComment, MarkupClass::Comment},
    {QsciLexerHTML::SGMLComment, MarkupClass::Comment},
    {QsciLexerHTML::SGMLParameterComment, MarkupClass::Comment},
    {QsciLexerHTML::CDATA, MarkupClass::Comment},
    {QsciLexerHTML::JavaScriptComment, MarkupClass::Comment},
    {QsciLexerHTML::JavaScriptCommentLine, MarkupClass::Comment},
    {QsciLexerHTML::JavaScriptCommentDoc, MarkupClass::Comment},
    {QsciLexerHTML::Entity, MarkupClass::Entity},
    {QsciLexerHTML::SGMLEntity, MarkupClass::Entity},
    {QsciLexerHTML::SGMLSpecial, MarkupClass::Entity},
    {QsciLexerHTML::JavaScriptKeyword, MarkupClass::ScriptKeyword},
    {QsciLexerHTML::JavaScriptDoubleQuotedString, MarkupClass::ScriptString},
    {QsciLexerHTML::JavaScriptSingleQuotedString, MarkupClass::ScriptString},
    {QsciLexerHTML::JavaScriptUnclosedString, MarkupClass::ScriptString},
    {QsciLexerHTML::JavaScriptRegex, MarkupClass::ScriptString},
    {QsciLexerHTML::JavaScriptNumber, MarkupClass::ScriptNumber},
};

// The HTML lexer's styles all lie below this number.
constexpr unsigned long kLexerStyleCount = 128;

// What every style of the lexer takes from the default style besides its face.
constexpr ScintillaSetting kSharedAttributes[] = {
    {QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, QsciScintillaBase::SCI_STYLESETSIZEFRACTIONAL},
    {QsciScintillaBase::SCI_STYLEGETWEIGHT, QsciScintillaBase::SCI_STYLESETWEIGHT},
    {QsciScintillaBase::SCI_STYLEGETITALIC, QsciScintillaBase::SCI_STYLESETITALIC},
    {QsciScintillaBase::SCI_STYLEGETUNDERLINE, QsciScintillaBase::SCI_STYLESETUNDERLINE},
    {QsciScintillaBase::SCI_STYLEGETCHARACTERSET, QsciScintillaBase::SCI_STYLESETCHARACTERSET},
    {QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::SCI_STYLESETFORE},
    {QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::SCI_STYLESETBACK},
};

} // namespace

MarkupHighlighting::MarkupHighlighting(QsciScintillaBase& editor)
    : m_editor(editor), m_styleSheets(editor) {
    // Painting tells of new text or rows shown once it has styled them, before it draws them:
    // the style sheets on those rows are coloured then.
    QObject::connect(&editor, &QsciScintillaBase::SCN_UPDATEUI, &editor, [this](int updated) {
        if (m_on && (updated & (QsciScintillaBase::SC_UPDATE_CONTENT |
                                QsciScintillaBase::SC_UPDATE_V_SCROLL)))
            m_styleSheets.colourRowsShown();
    });
}

void MarkupHighlighting::setOn(bool on) {
    if (on == m_on)
        return;
    m_on = on;
    applyToDocument();
    if (on) {
        recolour();
    } else {
        m_editor.SendScintilla(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE); // plain text again
        m_styleSheets.clear();
    }
}

void MarkupHighlighting::applyToDocument() {
    if (!m_on) {
        m_editor.SendScintilla(QsciScintillaBase::SCI_SETLEXER,
                               static_cast<unsigned long>(QsciScintillaBase::SCLEX_CONTAINER));
        return;
    }
    // Scintilla styles lazily: the rows shown, and the lines that wrapping lays out.
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETLEXER,
                           static_cast<unsigned long>(QsciScintillaBase::SCLEX_HTML));
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, 0UL, htmlElementAndAttributeNames());
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, 1UL, javaScriptKeywords());
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, 5UL, declarationKeywords());
    // Painting with a new lexer or document tells of no new text: colour the style sheets
    // shown once the events at hand have run.
    QMetaObject::invokeMethod(
        &m_editor,
        [this] {
            if (m_on)
                m_styleSheets.colourRowsShown();
        },
        Qt::QueuedConnection);
}

void MarkupHighlighting::recolour() {
    if (!m_on)
        return;
    using Sci = QsciScintillaBase;
    // Every style the lexer uses takes the default style's font and colours. The predefined
    // styles stay as the plain editor has them: of those only the style of control characters
    // shows, and it draws them as the plain editor does.
    const long faceLength = m_editor.SendScintilla(Sci::SCI_STYLEGETFONT, Sci::STYLE_DEFAULT,
                                                   static_cast<void*>(nullptr));
    QByteArray face(faceLength, '\0');
    m_editor.SendScintilla(Sci::SCI_STYLEGETFONT, Sci::STYLE_DEFAULT,
                           static_cast<void*>(face.data()));
    long values[std::size(kSharedAttributes)];
    for (std::size_t i = 0; i < std::size(kSharedAttributes); ++i)
        values[i] = m_editor.SendScintilla(kSharedAttributes[i].get, Sci::STYLE_DEFAULT);
    for (unsigned long style = 0; style < kLexerStyleCount; ++style) {
        if (style >= Sci::STYLE_DEFAULT && style <= Sci::STYLE_LASTPREDEFINED)
            continue;
        m_editor.SendScintilla(Sci::SCI_STYLESETFONT, style, face.constData());
        for (std::size_t i = 0; i < std::size(kSharedAttributes); ++i)
            m_editor.SendScintilla(kSharedAttributes[i].set, style, values[i]);
    }
    const auto background = static_cast<quint32>(
        swapRedAndBlue(m_editor.SendScintilla(Sci::SCI_STYLEGETBACK, Sci::STYLE_DEFAULT)));
    for (const StyledClass& styled : kStyledClasses)
        m_editor.SendScintilla(Sci::SCI_STYLESETFORE, static_cast<unsigned long>(styled.style),
                               swapRedAndBlue(markupColour(styled.markupClass, background)));
    m_styleSheets.setColours(background);
}
