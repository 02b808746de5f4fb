#include "MemoWidget.h"

#include "CaretAndSelection.h"
#include "CaretLineInputContext.h"
#include "EditorAccessible.h"
#include "EditorChangeReports.h"
#include "EditorContextMenu.h"
#include "ForkWatch.h"
#include "ScintillaSetting.h"
#include "UnwrappedEdit.h"

#include <Qsci/qscicommandset.h>

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

#include <limits>

namespace {

// The settings that Scintilla keeps with each document rather than with the editor.
constexpr ScintillaSetting kDocumentSettings[] = {
    {QsciScintillaBase::SCI_GETCODEPAGE, QsciScintillaBase::SCI_SETCODEPAGE},
    {QsciScintillaBase::SCI_GETEOLMODE, QsciScintillaBase::SCI_SETEOLMODE},
    {QsciScintillaBase::SCI_GETLINEENDTYPESALLOWED, QsciScintillaBase::SCI_SETLINEENDTYPESALLOWED},
    {QsciScintillaBase::SCI_GETTABWIDTH, QsciScintillaBase::SCI_SETTABWIDTH},
    {QsciScintillaBase::SCI_GETINDENT, QsciScintillaBase::SCI_SETINDENT},
    {QsciScintillaBase::SCI_GETUSETABS, QsciScintillaBase::SCI_SETUSETABS},
};

// The bytes a loaded document can grow by before Scintilla has to move it to larger memory.
constexpr qsizetype kRoomForTyping = 1024 * 1024;

} // namespace

MemoWidget::MemoWidget(QWidget* parent)
    : QsciScintilla(parent), m_markup(*this), m_lineNumbers(*this) {
    EditorAccessible::install();
    setUpEditor();
    new EditorChangeReports(*this); // owned by the editor
    connect(&ForkWatch::instance(), &ForkWatch::forked, this, &MemoWidget::prefaultDocumentMemory);
}

void MemoWidget::setUpEditor() {
    setAccessibleName(QStringLiteral("Document"));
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
    // screen, and send only the change notifications sent before a change (place and length,
    // which the recovery copy and the screen reader's reports use): for each notification sent
    // after one, QScintilla's accessibility bridge counts the characters from the start of the
    // text.
    SendScintilla(SCI_SETLAYOUTCACHE, static_cast<unsigned long>(SC_CACHE_PAGE));
    SendScintilla(SCI_SETMODEVENTMASK,
                  static_cast<unsigned long>(SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE));
    // Room for the widths of a document's common words and tags (see styleShortRuns).
    SendScintilla(SCI_SETPOSITIONCACHE, 16384UL);
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this, &MemoWidget::styleShortRuns);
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

std::pair<const char*, const char*> MemoWidget::documentMemory() const {
    // Pointers to a range on either side of the room leave the text where it is.
    const long length = SendScintilla(SCI_GETLENGTH);
    const long room = SendScintilla(SCI_GETGAPPOSITION);
    const auto at = [this](long position, long count) {
        return reinterpret_cast<const char*>(
            SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), count));
    };
    // With the room before the text, the first pointer is already past it.
    return {at(0, room), at(room, length - room) + (length - room)};
}

void MemoWidget::prefaultDocumentMemory() const {
    const auto [begin, end] = documentMemory();
    ForkWatch::prefaultForWriting(begin, end);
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
    // Room after the text for the typing to come: Scintilla otherwise keeps a few bytes of room,
    // and the key press that fills them copies the whole text and its styles into new memory.
    loader.SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(text.size() + kRoomForTyping));
    loader.SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.constData());
    loader.SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    emit textReplacing();

    // Swapped in with wrapping off, Scintilla leaves the wrapping to the rows shown and to idle
    // time instead of laying out every line at once. This editor takes its own share of the
    // document; the loader lets go of its share when it goes.
    const long wrapMode = SendScintilla(SCI_GETWRAPMODE);
    SendScintilla(SCI_SETWRAPMODE, static_cast<unsigned long>(SC_WRAP_NONE));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, loader.SendScintillaPtrResult(SCI_GETDOCPOINTER));
    m_markup.applyToDocument(); // the lexer belongs to the document
    SendScintilla(SCI_SETFIRSTVISIBLELINE, 0UL);
    SendScintilla(SCI_SETXOFFSET, 0UL);
    SendScintilla(SCI_SETWRAPMODE, static_cast<unsigned long>(wrapMode));
    m_lineNumbers.refit();
    emit textReplaced();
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
    m_markup.recolour();
    fitCaretAndSelection(*this);
    m_lineNumbers.refit();
    emit coloursChanged();
}

void MemoWidget::setBackground(const QColor& colour) {
    setPaper(colour);
    m_markup.recolour();
    fitCaretAndSelection(*this);
    m_lineNumbers.refit();
    emit coloursChanged();
}

void MemoWidget::setMarkupHighlighting(bool on) {
    m_markup.setOn(on);
}

void MemoWidget::setLineNumbers(bool on) {
    m_lineNumbers.setOn(on);
}

QVariant MemoWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    const QVariant answer = caretLineInputQuery(*this, query);
    return answer.isValid() ? answer : QsciScintilla::inputMethodQuery(query);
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
    // Alt with a letter belongs to the menus, which have no access keys: it types nothing. A
    // character that Alt changed (AltGr reported as Alt on some keyboards: @, €, ą) is typed.
    if ((event->modifiers() & Qt::AltModifier) && !(event->modifiers() & Qt::ControlModifier) &&
        event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z && event->text().size() == 1 &&
        event->text().front().toUpper().unicode() == event->key()) {
        event->ignore();
        return;
    }
    // QScintilla types only a text whose first code unit is printable, which the first half of
    // a character outside the BMP (an emoji) is not: such a text goes in as an input method
    // would commit it.
    const QString text = event->text();
    if (!text.isEmpty() && text.front().isHighSurrogate() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        inputMethodEvent(&commit);
        return;
    }
    const int key = event->key() | (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                          Qt::AltModifier | Qt::MetaModifier));
    const QsciCommand* command = standardCommands()->boundTo(key);
    if (command &&
        (command->command() == QsciCommand::Undo || command->command() == QsciCommand::Redo)) {
        editUnwrapped(*this, [this, event] { QsciScintilla::keyPressEvent(event); });
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

void MemoWidget::undo() {
    editUnwrapped(*this, [this] { QsciScintilla::undo(); });
}

void MemoWidget::redo() {
    editUnwrapped(*this, [this] { QsciScintilla::redo(); });
}

void MemoWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (!contextMenuNeeded(event->pos().x(), event->pos().y()))
        return;
    QMenu* menu = createEditorContextMenu(*this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool MemoWidget::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}
