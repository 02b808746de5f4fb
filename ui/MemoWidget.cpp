#include "MemoWidget.h"

#include "HtmlVocabulary.h"
#include "MarkupPalette.h"
#include "ScintillaColour.h"

#include <QKeyEvent>
#include <Qsci/qscilexerhtml.h>

#include <limits>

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

// A setting of Scintilla's, as the message that reads it and the message that sets it.
struct SettingMessages {
    unsigned int get;
    unsigned int set;
};

// What every style of the lexer takes from the default style besides its face.
constexpr SettingMessages kSharedAttributes[] = {
    {QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, QsciScintillaBase::SCI_STYLESETSIZEFRACTIONAL},
    {QsciScintillaBase::SCI_STYLEGETWEIGHT, QsciScintillaBase::SCI_STYLESETWEIGHT},
    {QsciScintillaBase::SCI_STYLEGETITALIC, QsciScintillaBase::SCI_STYLESETITALIC},
    {QsciScintillaBase::SCI_STYLEGETUNDERLINE, QsciScintillaBase::SCI_STYLESETUNDERLINE},
    {QsciScintillaBase::SCI_STYLEGETCHARACTERSET, QsciScintillaBase::SCI_STYLESETCHARACTERSET},
    {QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::SCI_STYLESETFORE},
    {QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::SCI_STYLESETBACK},
};

// The settings that Scintilla keeps with each document rather than with the editor.
constexpr SettingMessages kDocumentSettings[] = {
    {QsciScintillaBase::SCI_GETCODEPAGE, QsciScintillaBase::SCI_SETCODEPAGE},
    {QsciScintillaBase::SCI_GETEOLMODE, QsciScintillaBase::SCI_SETEOLMODE},
    {QsciScintillaBase::SCI_GETLINEENDTYPESALLOWED, QsciScintillaBase::SCI_SETLINEENDTYPESALLOWED},
    {QsciScintillaBase::SCI_GETTABWIDTH, QsciScintillaBase::SCI_SETTABWIDTH},
    {QsciScintillaBase::SCI_GETINDENT, QsciScintillaBase::SCI_SETINDENT},
    {QsciScintillaBase::SCI_GETUSETABS, QsciScintillaBase::SCI_SETUSETABS},
};

} // namespace

MemoWidget::MemoWidget(QWidget* parent) : QsciScintilla(parent), m_styleSheets(*this) {
    setUpEditor();
}

void MemoWidget::setUpEditor() {
    setUtf8(true);
    setEolMode(EolWindows);
    // Rows break after spaces only, as they would without styles: in word mode Scintilla also
    // breaks where the style changes, which styleShortRuns makes happen inside words.
    setWrapMode(WrapWhitespace);
    setWrapVisualFlags(WrapFlagNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SendScintilla(SCI_SETHSCROLLBAR, 0UL);
    for (int margin = 0; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    SendScintilla(SCI_SETMARGINLEFT, 0UL, 1L);
    SendScintilla(SCI_SETMARGINRIGHT, 0UL, 1L);
    // Pasted text keeps the document's CR LF breaks.
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1UL);
    // Keep each edit's cost independent of the document's size: lay out only the lines on
    // screen, and send no change notifications, for which QScintilla's accessibility bridge
    // counts the characters from the start of the text on every single change.
    SendScintilla(SCI_SETLAYOUTCACHE, static_cast<unsigned long>(SC_CACHE_PAGE));
    SendScintilla(SCI_SETMODEVENTMASK, 0UL);
    // Room for the widths of a document's common words and tags (see styleShortRuns).
    SendScintilla(SCI_SETPOSITIONCACHE, 16384UL);
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this, &MemoWidget::styleShortRuns);
    // With markup highlighted, painting tells of new text or rows shown once it has styled
    // them, before it draws them: the style sheets on those rows are coloured then.
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (m_highlighting && (updated & (SC_UPDATE_CONTENT | SC_UPDATE_V_SCROLL)))
            m_styleSheets.colourRowsShown();
    });
}

void MemoWidget::styleShortRuns(int position) {
    // Laying out a line, Scintilla measures each run of one style through a Qt text layout, and
    // keeps the widths of runs shorter than 30 bytes in its position cache. A line in one style
    // is shaped afresh every time it is laid out, which for a large document costs seconds of
    // wrapping after it loads; cut into words, tags and spaces, most of its runs are found in
    // the cache. Tags and spaces take the default style, which this editor keeps in the font
    // and colours of style 0, so nothing on screen changes, and rows still break only after
    // spaces. Scintilla asks for this only while no lexer styles the text.
    const long firstLine = SendScintilla(
        SCI_LINEFROMPOSITION, static_cast<unsigned long>(SendScintilla(SCI_GETENDSTYLED)));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine));
    const long length = position - start;
    if (length <= 0)
        return;
    const char* text = reinterpret_cast<const char*>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), length));
    QByteArray styles(length, '\0');
    bool inTag = false;
    for (long i = 0; i < length; ++i) {
        inTag = inTag || text[i] == '<';
        if (inTag || text[i] == ' ')
            styles[i] = static_cast<char>(STYLE_DEFAULT);
        inTag = inTag && text[i] != '>';
    }
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(start));
    SendScintilla(SCI_SETSTYLINGEX, static_cast<unsigned long>(length), styles.constData());
}

qint64 MemoWidget::selectionEnd() const {
    return qMax(SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND));
}

qint64 MemoWidget::collapseSelectionToRowStart(qint64 position) {
    // Scintilla finds where a display row starts only by moving the caret there, with Home of
    // the display row, which also scrolls the row into view. It resolves a position at a wrap
    // point into the row above, while a position at a row's start belongs to the row it starts:
    // ask from the next character.
    auto homeOfDisplayRow = [this](qint64 from) {
        SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(from));
        SendScintilla(SCI_HOMEDISPLAY);
        return static_cast<qint64>(SendScintilla(SCI_GETCURRENTPOS));
    };
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const qint64 lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const qint64 lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    if (position == lineStart) {
        SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(position));
        return position;
    }
    if (position < lineEnd) {
        const qint64 next = SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(position));
        if (homeOfDisplayRow(next) == position)
            return position;
    }
    return homeOfDisplayRow(position);
}

void MemoWidget::insertText(qint64 position, const QByteArray& text, qint64 caret) {
    // The insertion stays out of the undo history; whatever was recorded before it no longer
    // matches the text, so that history is dropped rather than left to undo wrong bytes.
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(position),
                  static_cast<long>(position));
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.constData());
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
}

QByteArrayView MemoWidget::documentText() const {
    const long length = SendScintilla(SCI_GETLENGTH);
    const char* text = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return QByteArrayView(text, length);
}

qint64 MemoWidget::capacity() const {
    return std::numeric_limits<int>::max();
}

void MemoWidget::replaceText(const QByteArray& text) {
    // The text goes into a fresh document of a hidden editor of its own, which lays nothing out,
    // sends no change notifications and records no undo, and that document is swapped in only
    // once the text is wholly in: a load that fails (std::bad_alloc) leaves this editor's text,
    // caret, scroll position and settings as they were.
    QsciScintillaBase loader;
    loader.SendScintilla(SCI_SETMODEVENTMASK, 0UL);
    for (const auto& [get, set] : kDocumentSettings)
        loader.SendScintilla(set, static_cast<unsigned long>(SendScintilla(get)));
    loader.SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    loader.SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.constData());
    loader.SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);

    // Swapped in with wrapping off, Scintilla leaves the wrapping to the rows shown and to idle
    // time instead of laying out every line at once. This editor takes its own share of the
    // document; the loader lets go of its share when it goes.
    const long wrapMode = SendScintilla(SCI_GETWRAPMODE);
    SendScintilla(SCI_SETWRAPMODE, static_cast<unsigned long>(SC_WRAP_NONE));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, loader.SendScintillaPtrResult(SCI_GETDOCPOINTER));
    applyHighlighting(); // the lexer belongs to the document
    SendScintilla(SCI_SETFIRSTVISIBLELINE, 0UL);
    SendScintilla(SCI_SETXOFFSET, 0UL);
    SendScintilla(SCI_SETWRAPMODE, static_cast<unsigned long>(wrapMode));
}

void MemoWidget::setEditorFont(const QFont& font, const QColor& colour) {
    // The editor sizes its fonts in points: a font sized in pixels is given the points that
    // make the same pixels on this screen.
    QFont sized = font;
    if (font.pixelSize() > 0)
        sized.setPointSizeF(font.pixelSize() * 72.0 / logicalDpiY());
    setFont(sized);
    setTextColour(colour);
}

void MemoWidget::setTextColour(const QColor& colour) {
    setColor(colour);
    SendScintilla(SCI_STYLESETFORE, STYLE_DEFAULT, colour);
    colourMarkup();
}

void MemoWidget::setBackground(const QColor& colour) {
    setPaper(colour);
    colourMarkup();
}

void MemoWidget::setMarkupHighlighting(bool on) {
    if (on == m_highlighting)
        return;
    m_highlighting = on;
    applyHighlighting();
    if (on) {
        colourMarkup();
    } else {
        SendScintilla(SCI_CLEARDOCUMENTSTYLE); // styled as plain text again, as it was
        m_styleSheets.clear();
    }
}

void MemoWidget::applyHighlighting() {
    if (!m_highlighting) {
        SendScintilla(SCI_SETLEXER, static_cast<unsigned long>(SCLEX_CONTAINER));
        return;
    }
    // Scintilla styles lazily: the rows shown, and the lines that wrapping lays out.
    SendScintilla(SCI_SETLEXER, static_cast<unsigned long>(SCLEX_HTML));
    SendScintilla(SCI_SETKEYWORDS, 0UL, htmlElementAndAttributeNames());
    SendScintilla(SCI_SETKEYWORDS, 1UL, javaScriptKeywords());
    SendScintilla(SCI_SETKEYWORDS, 5UL, declarationKeywords());
    // Painting with a new lexer or document tells of no new text: colour the style sheets
    // shown once the events at hand have run.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_highlighting)
                m_styleSheets.colourRowsShown();
        },
        Qt::QueuedConnection);
}

void MemoWidget::colourMarkup() {
    if (!m_highlighting)
        return;
    // Every style the lexer uses takes the default style's font and colours. The predefined
    // styles stay as the plain editor has them: of those only the style of control characters
    // shows, and it draws them as the plain editor does.
    const long faceLength =
        SendScintilla(SCI_STYLEGETFONT, STYLE_DEFAULT, static_cast<void*>(nullptr));
    QByteArray face(faceLength, '\0');
    SendScintilla(SCI_STYLEGETFONT, STYLE_DEFAULT, static_cast<void*>(face.data()));
    long values[std::size(kSharedAttributes)];
    for (std::size_t i = 0; i < std::size(kSharedAttributes); ++i)
        values[i] = SendScintilla(kSharedAttributes[i].get, STYLE_DEFAULT);
    for (unsigned long style = 0; style < kLexerStyleCount; ++style) {
        if (style >= STYLE_DEFAULT && style <= STYLE_LASTPREDEFINED)
            continue;
        SendScintilla(SCI_STYLESETFONT, style, face.constData());
        for (std::size_t i = 0; i < std::size(kSharedAttributes); ++i)
            SendScintilla(kSharedAttributes[i].set, style, values[i]);
    }
    const auto background =
        static_cast<quint32>(swapRedAndBlue(SendScintilla(SCI_STYLEGETBACK, STYLE_DEFAULT)));
    for (const StyledClass& styled : kStyledClasses)
        SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(styled.style),
                      swapRedAndBlue(markupColour(styled.markupClass, background)));
    m_styleSheets.setColours(background);
}

bool MemoWidget::event(QEvent* event) {
    // The window's menu shortcuts come before the editor's own key bindings: leave every
    // shortcut to the window, and take the key as an ordinary key press when none claims it.
    if (event->type() == QEvent::ShortcutOverride) {
        event->ignore();
        return false;
    }
    return QsciScintilla::event(event);
}

void MemoWidget::keyPressEvent(QKeyEvent* event) {
    // Tab is never typed: with Ctrl it belongs to the page control, without it moves the focus.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        if (event->modifiers() & Qt::ControlModifier)
            event->ignore();
        else
            QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab &&
                                        !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

bool MemoWidget::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}
