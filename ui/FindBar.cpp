/*
 * Searches the editor's UTF-8 text by byte position, selects and outlines matches, counts them and
 * replaces them. A change of the search text or of an option compiles a new search, which finding,
 * outlining, counting and replacing then share. Outlines cover the rows shown and follow the
 * editor's repaints, while a count goes from scheduleRecount through recount to countOn, which
 * resumes itself by timer until done. The count reads the text in place, so it has to be dropped
 * before the text changes. The editor must be attached before the bar is opened.
 */
#include "FindBar.h"

#include "AccessibleLineEdit.h"
#include "EditorMarkColours.h"
#include "MemoWidget.h"
#include "ScintillaColour.h"
#include "UnwrappedEdit.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// The indicator that outlines the matches, clear of those the markup highlighting uses.
constexpr unsigned long kMatchIndicator = Sci::INDIC_CONTAINER + 12;
// The fill inside a match's outline, faint enough to leave its text as readable as around it.
constexpr long kMatchFillAlpha = 40;
// The most text that the rows shown can hold, however tall the window, and how far past them
// the outlines reach for a match that the last row cuts.
constexpr qint64 kMostTextShown = 256 * 1024;
constexpr qint64 kLookAhead = 4 * 1024;
// The longest selection that becomes the search text.
constexpr qsizetype kLongestSeed = 1024;
// How long the count of a large text waits after a key, in the editor or in the search field,
// so that it runs while the typing pauses.
constexpr int kRecountPause = 150;
// The largest text counted as soon as the events at hand have run.
constexpr qint64 kCountAtOnce = 1024 * 1024;
// The count takes turns with the window's other work: each turn counts for about this long, in
// pieces of text that a search runs through in well under that time.
constexpr qint64 kCountingTurn = 4;
constexpr qint64 kCountPieceBytes = 256 * 1024;
constexpr qint64 kCountPieceMatches = 4096;

// Sets the text colour along with the background, so that the text stays legible on the pale red
// when the desktop's theme writes in a light colour.
constexpr char kInvalidFieldStyle[] = "QLineEdit { background: #f6c6c6; color: black; }";

// The tip doubles as the accessible name, because the button's own text is only a sign such as
// "Aa" or ".*".
QToolButton* optionButton(const QString& text, const QString& tip, const char* name,
                          QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setAutoRaise(true);
    // A click leaves the focus where it is, so typing in the search field can go on; Tab still
    // reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QToolButton* actionButton(const QString& text, const QString& tip, const char* name,
                          QWidget* parent) {
    QToolButton* button = optionButton(text, tip, name, parent);
    button->setCheckable(false);
    return button;
}

} // namespace

// The counter is built from the search that the first member holds, so `search` must stay declared
// before `counter`. Sharing the search keeps it alive for as long as the count, even when the bar
// has since taken up a new one.
struct FindBar::Counting {
    Counting(std::shared_ptr<const TextSearch> counted, qint64 from, qint64 to, qint64 place,
             bool onMatch)
        : search(std::move(counted)), counter(*search, from, to, place), selectionIsMatch(onMatch) {
    }

    std::shared_ptr<const TextSearch> search;
    MatchCounter counter;
    bool selectionIsMatch;
};

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
    buildControls();
    // Hidden explicitly, because Qt would otherwise show the bar together with its parent.
    setVisible(false);
    m_recount.setSingleShot(true);
    connect(&m_recount, &QTimer::timeout, this, &FindBar::recount);
    m_countOn.setSingleShot(true);
    connect(&m_countOn, &QTimer::timeout, this, &FindBar::countOn);
}

// Defined here because deleting the Counting behind its unique_ptr needs the complete type, which
// the header only declares.
FindBar::~FindBar() = default;

void FindBar::buildControls() {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);

    auto* findRow = new QHBoxLayout;
    m_field = new AccessibleLineEdit(this);
    m_field->setObjectName(QStringLiteral("FindField"));
    m_field->setPlaceholderText(tr("Find"));
    m_field->setAccessibleName(tr("Find"));
    m_matchCase = optionButton(QStringLiteral("Aa"), tr("Match case"), "MatchCase", this);
    m_wholeWords = optionButton(QStringLiteral("W"), tr("Whole words"), "WholeWords", this);
    m_regularExpression =
        optionButton(QStringLiteral(".*"), tr("Regular expression"), "RegularExpression", this);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("MatchCount"));
    // Room for a count of usual length, so that the buttons beside it keep their places while the
    // numbers change.
    m_count->setMinimumWidth(
        m_count->fontMetrics().horizontalAdvance(QStringLiteral("000 of 0000")));
    auto* previous = actionButton(QStringLiteral("↑"), tr("Previous match"), "PreviousMatch", this);
    auto* next = actionButton(QStringLiteral("↓"), tr("Next match"), "NextMatch", this);
    auto* closer = actionButton(QStringLiteral("×"), tr("Close"), "CloseFind", this);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("FindNote"));
    m_note->setWordWrap(false);
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_field, m_matchCase, m_wholeWords, m_regularExpression,
                                         m_count, previous, next, m_note})
        findRow->addWidget(control);
    // The stretches go by place in the row: 0 is the search field and 7 the note, after three
    // options, the count and two arrows. A control put in between moves the note's number. The
    // close button, added last, stays at the right edge.
    findRow->setStretch(0, 2);
    findRow->setStretch(7, 1);
    findRow->addWidget(closer);
    rows->addLayout(findRow);

    m_replaceRow = new QWidget(this);
    auto* replaceRow = new QHBoxLayout(m_replaceRow);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    m_replaceField = new AccessibleLineEdit(m_replaceRow);
    m_replaceField->setObjectName(QStringLiteral("ReplaceField"));
    m_replaceField->setPlaceholderText(tr("Replace"));
    m_replaceField->setAccessibleName(tr("Replace with"));
    auto* replace = new QPushButton(tr("Replace"), m_replaceRow);
    replace->setObjectName(QStringLiteral("ReplaceOne"));
    auto* replaceAll = new QPushButton(tr("Replace all"), m_replaceRow);
    replaceAll->setObjectName(QStringLiteral("ReplaceAll"));
    m_inSelection = new QCheckBox(tr("In selection"), m_replaceRow);
    m_inSelection->setObjectName(QStringLiteral("InSelection"));
    replaceRow->addWidget(m_replaceField, 2);
    replaceRow->addWidget(replace);
    replaceRow->addWidget(replaceAll);
    replaceRow->addWidget(m_inSelection);
    replaceRow->addStretch(1);
    rows->addWidget(m_replaceRow);

    // textEdited comes from the user's typing and not from setText, so open() has to call
    // searchChanged itself after filling the field.
    connect(m_field, &QLineEdit::textEdited, this, &FindBar::searchChanged);
    connect(m_field, &QLineEdit::returnPressed, this, &FindBar::findNext);
    for (QToolButton* option : {m_matchCase, m_wholeWords, m_regularExpression})
        connect(option, &QToolButton::toggled, this, &FindBar::searchChanged);
    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(closer, &QToolButton::clicked, this, &FindBar::close);
    connect(m_replaceField, &QLineEdit::returnPressed, this, &FindBar::replaceOne);
    connect(replace, &QPushButton::clicked, this, &FindBar::replaceOne);
    connect(replaceAll, &QPushButton::clicked, this, &FindBar::replaceAll);
    connect(m_inSelection, &QCheckBox::toggled, this, &FindBar::scheduleRecount);
}

// Must run before the bar is opened, since most methods use the editor without checking for it. A
// second call would add its connections to those of the first.
void FindBar::attach(MemoWidget& editor) {
    m_editor = &editor;
    m_editor->SendScintilla(Sci::SCI_INDICSETSTYLE, kMatchIndicator, Sci::INDIC_ROUNDBOX);
    m_editor->SendScintilla(Sci::SCI_INDICSETALPHA, kMatchIndicator, kMatchFillAlpha);
    // The outline is opaque, unlike the faint fill, and the next setting draws both beneath the
    // text.
    m_editor->SendScintilla(Sci::SCI_INDICSETOUTLINEALPHA, kMatchIndicator, 255L);
    m_editor->SendScintilla(Sci::SCI_INDICSETUNDER, kMatchIndicator, 1L);
    recolourOutlines();
    connect(m_editor, &MemoWidget::coloursChanged, this, &FindBar::recolourOutlines);
    // Scintilla tells of a change of the text before making it (and of no change of styles or
    // outlines): the count under way, which reads the text in place, stops then.
    const auto textChanging = [this] {
        // A hidden bar counts nothing; open, findNext and findPrevious schedule a count themselves
        // when they bring it back.
        if (isVisible())
            scheduleRecount();
    };
    connect(m_editor, &Sci::SCN_MODIFIED, this, textChanging);
    connect(m_editor, &MemoWidget::textReplacing, this, textChanging);
    // Scintilla tells of changed text and rows scrolled as it paints them.
    connect(m_editor, &Sci::SCN_UPDATEUI, this, [this](int updated) {
        if (isVisible() && (updated & (Sci::SC_UPDATE_CONTENT | Sci::SC_UPDATE_V_SCROLL)))
            outlineRowsShown();
    });
}

void FindBar::openFind() {
    open(false);
}

void FindBar::openReplace() {
    open(true);
}

void FindBar::open(bool withReplace) {
    const long start = m_editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = m_editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
    const QByteArrayView selected = m_editor->documentText().sliced(start, end - start);
    // Only a selection of 1 to 1024 bytes without a line break becomes the search text; otherwise
    // the field keeps what it held.
    const bool seeded = !selected.isEmpty() && selected.size() <= kLongestSeed &&
                        !selected.contains('\r') && !selected.contains('\n');
    if (seeded)
        m_field->setText(QString::fromUtf8(selected));
    // Set before searchChanged runs, which searches from here: a selection that became the search
    // text is then itself the first place tried.
    m_origin = start;
    m_replaceRow->setVisible(withReplace);
    setVisible(true);
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    if (seeded)
        searchChanged();
    else {
        // The search is the one kept from before and the selection stays put, but the text may
        // have changed while the bar was hidden, so its count and outlines are made again.
        scheduleRecount();
        outlineRowsShown();
    }
}

// Both timers stop before the count goes: a turn of countOn firing afterwards would find no count
// to go on with.
void FindBar::close() {
    m_recount.stop();
    m_countOn.stop();
    m_counting.reset();
    clearOutlines();
    setVisible(false);
    m_editor->setFocus(Qt::OtherFocusReason);
}

// Qt passes a key that the focused control ignores on to its parent, so Escape typed in a field or
// on a button of the bar arrives here.
void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The gate for using m_search: findFrom reads it unchecked, so its callers ask here first.
const TextSearch* FindBar::search() const {
    return m_search && m_search->isValid() ? m_search.get() : nullptr;
}

void FindBar::searchChanged() {
    m_search = std::make_shared<const TextSearch>(
        SearchOptions{m_field->text().toUtf8(), m_matchCase->isChecked(), m_wholeWords->isChecked(),
                      m_regularExpression->isChecked()});
    // An invalid search without a message keeps the field's plain look and goes on below. There
    // search() gives nothing, so no match is looked for, the count empties and old outlines are
    // cleared.
    const bool invalid = !m_search->isValid() && !m_search->error().isEmpty();
    m_field->setStyleSheet(invalid ? QString::fromLatin1(kInvalidFieldStyle) : QString());
    setNote(m_search->error());
    if (invalid) {
        scheduleRecount(); // which stops a count under way and shows none
        clearOutlines();
        return;
    }
    // Searching from the last match's start, not its end, lets a longer text stay on the same
    // word: "ca" found at 120 makes 120 the origin, and adding "t" tries 120 again first.
    if (search())
        findFrom(m_origin, true);
    scheduleRecount();
    outlineRowsShown();
}

void FindBar::findNext() {
    if (!search()) {
        // A search text that is no search yet (or a faulty expression) stays as typed.
        if (isHidden())
            openFind();
        return;
    }
    showAgain();
    // A match selected from 10 to 14 sends the search on from 14, and a bare caret at 10 from 10.
    // If an empty match sits at that caret, the search starts at 11, as it would otherwise find
    // the same one again.
    const long start = m_editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = m_editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
    // Past the match selected, even an empty one.
    findFrom(end > start || !selectionIsMatch() ? end : end + 1, true);
    scheduleRecount();
}

void FindBar::findPrevious() {
    if (!search()) {
        // A search text that is no search yet (or a faulty expression) stays as typed.
        if (isHidden())
            openFind();
        return;
    }
    showAgain();
    // The stretch searched ends where the selection starts: with 10 to 14 selected, it is 0 to 10.
    findFrom(m_editor->SendScintilla(Sci::SCI_GETSELECTIONSTART), false);
    scheduleRecount();
}

void FindBar::showAgain() {
    if (!isHidden())
        return;
    // Closing cleared the outlines, and the editor's repaints are ignored while the bar is hidden,
    // so they have to be set here. The search itself was kept.
    setVisible(true);
    outlineRowsShown();
}

void FindBar::findFrom(qint64 from, bool forward) {
    const QByteArrayView text = m_editor->documentText();
    // The origin can lie past the end once the text has become shorter, and findNext may ask for
    // one byte beyond it.
    from = std::clamp<qint64>(from, 0, text.size());
    std::optional<TextMatch> found = forward ? m_search->findForward(text, from, text.size())
                                             : m_search->findBackward(text, 0, from);
    bool wrapped = false;
    if (!found) {
        // The second try takes the whole text, not just the part left out, so a match lying across
        // `from` is found too. A sole match already selected is found again this way, with the
        // note "wrapped".
        found = forward ? m_search->findForward(text, 0, text.size())
                        : m_search->findBackward(text, 0, text.size());
        wrapped = found.has_value();
    }
    // Also wipes an older note, such as the number replaced. When nothing is found, the selection
    // and the origin stay as they were.
    setNote(wrapped ? tr("wrapped") : QString());
    if (!found)
        return;
    m_origin = found->start;
    selectMatch(*found);
}

// The caret goes to the match's end. The scroll names the start as the place that matters more, so
// a match too large for the window shows its beginning.
void FindBar::selectMatch(const TextMatch& match) {
    m_editor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(match.start),
                            static_cast<long>(match.end));
    m_editor->SendScintilla(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(match.end),
                            static_cast<long>(match.start));
}

// Asks the search again instead of remembering the last match, because the user may have moved the
// selection since. Both ends must agree: "ca" selected in a found "cat" is no match. The whole
// text is handed over, so what surrounds the selection can be taken into account.
bool FindBar::selectionIsMatch() const {
    if (!search())
        return false;
    const long start = m_editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = m_editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
    const std::optional<TextMatch> match =
        m_search->matchStartingAt(m_editor->documentText(), start);
    return match && match->end == end;
}

void FindBar::setNote(const QString& note) {
    m_note->setText(note);
}

void FindBar::scheduleRecount() {
    // Wherever the count is dropped, its timer stops too, since countOn uses m_counting without a
    // check.
    m_countOn.stop();
    m_counting.reset();
    m_count->setText(search() ? QStringLiteral("…") : QString());
    // Starting a running timer begins its wait anew, so in a large text the count comes 150 ms
    // after the last key, not after the first. A text of exactly 1048576 bytes still gets no wait.
    m_recount.start(m_editor->SendScintilla(Sci::SCI_GETLENGTH) > kCountAtOnce ? kRecountPause : 0);
}

void FindBar::recount() {
    m_countOn.stop();
    m_counting.reset();
    if (!search()) {
        m_count->clear();
        return;
    }
    m_count->setText(QStringLiteral("…"));
    qint64 from = 0;
    qint64 to = m_editor->SendScintilla(Sci::SCI_GETLENGTH);
    // The box may still be ticked from an earlier Replace while the bar now shows only Find; it
    // limits the count only when its row is there to be seen.
    if (m_inSelection->isChecked() && !m_replaceRow->isHidden()) {
        from = m_editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
        to = m_editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
    }
    // Place and match are both taken now, so that they speak of the same selection even if the
    // count ends many turns later.
    const qint64 place = m_editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    m_counting = std::make_unique<Counting>(m_search, from, to, place, selectionIsMatch());
    // The first turn runs straight away, so a small text is usually counted without the timer.
    countOn();
}

// Needs a count under way. The time is looked at only after a piece is done, so each turn gets at
// least one piece further, however slow the machine.
void FindBar::countOn() {
    QElapsedTimer turn;
    turn.start();
    // Any change of the text stops the count first, so the text read here is the one counted so
    // far.
    const QByteArrayView text = m_editor->documentText();
    while (!m_counting->counter.countOn(text, kCountPieceBytes, kCountPieceMatches)) {
        if (turn.elapsed() >= kCountingTurn) {
            // A wait of zero puts the next turn behind the events already waiting, which lets keys
            // and painting in between.
            m_countOn.start(0);
            return;
        }
    }
    const std::unique_ptr<Counting> counted = std::move(m_counting);
    showCount(counted->counter.counted(), counted->selectionIsMatch);
}

// With 2 matches before the selected one and 7 in all, this shows "3 of 7"; with a selection that
// is no match, "? of 7".
void FindBar::showCount(MatchCount counted, bool selectionIsMatch) {
    if (counted.total == 0)
        m_count->setText(tr("No results"));
    else if (selectionIsMatch)
        m_count->setText(tr("%1 of %2").arg(counted.before + 1).arg(counted.total));
    else
        m_count->setText(tr("? of %1").arg(counted.total));
}

void FindBar::clearOutlines() {
    // An empty stretch stands for no outlines set, which spares the editor a needless change.
    if (!m_editor || m_outlinedTo <= m_outlinedFrom)
        return;
    // Edits since may have moved outlines out of that stretch: clear them all, which costs
    // Scintilla only the outlines there are.
    m_editor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, kMatchIndicator);
    m_editor->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL,
                            m_editor->SendScintilla(Sci::SCI_GETLENGTH));
    m_outlinedFrom = m_outlinedTo = 0;
}

void FindBar::recolourOutlines() {
    // Scintilla keeps red in a colour's lowest byte, while the colour function takes it in the
    // highest: pure red is 0x0000FF there and 0xFF0000 here. Hence one swap on the way in and one
    // on the way out.
    const quint32 background = static_cast<quint32>(
        swapRedAndBlue(m_editor->SendScintilla(Sci::SCI_STYLEGETBACK, Sci::STYLE_DEFAULT)));
    m_editor->SendScintilla(Sci::SCI_INDICSETFORE, kMatchIndicator,
                            swapRedAndBlue(searchMatchColour(background)));
}

void FindBar::outlineRowsShown() {
    const QByteArrayView text = m_editor->documentText();
    const QRect shown = m_editor->viewport()->rect();
    const qint64 first = m_editor->SendScintilla(Sci::SCI_POSITIONFROMPOINT, 0UL, 0L);
    // The added 1 takes in the character at the bottom right corner. The other two bounds keep the
    // stretch inside the text and limit the work when very long lines fill the window.
    const qint64 last = std::min<qint64>(
        {text.size(),
         m_editor->SendScintilla(Sci::SCI_POSITIONFROMPOINT,
                                 static_cast<unsigned long>(shown.width()), shown.height()) +
             1,
         first + kMostTextShown});
    // The rest of the last line shown too, for a match that its row cuts, within reach.
    const qint64 to =
        std::min<qint64>({text.size(), last + kLookAhead,
                          m_editor->SendScintilla(
                              Sci::SCI_GETLINEENDPOSITION,
                              static_cast<unsigned long>(m_editor->SendScintilla(
                                  Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(last))))});
    std::vector<std::pair<qint64, qint64>> wanted;
    if (search()) {
        for (qint64 at = first; at <= to;) {
            const std::optional<TextMatch> match = m_search->findForward(text, at, to);
            if (!match)
                break;
            // An empty match has no width to outline, but the search must still get past it: a
            // match from 5 to 8 continues at 8, an empty one at 5 continues at 6. Without that
            // step the loop would not end.
            if (match->end > match->start)
                wanted.emplace_back(match->start, match->end);
            at = match->end > match->start ? match->end : match->end + 1;
        }
    }
    // Set anew only where they differ: each change has Scintilla paint the text again.
    std::vector<std::pair<qint64, qint64>> present;
    // Walks the indicator's runs, outlined and plain in turn, and keeps those with a value. A run
    // that ends no further than it began would hold the loop in place, so the walk stops there.
    for (qint64 at = first; at < to;) {
        const qint64 end = std::min<qint64>(
            m_editor->SendScintilla(Sci::SCI_INDICATOREND, kMatchIndicator, at), to);
        if (end <= at)
            break;
        if (m_editor->SendScintilla(Sci::SCI_INDICATORVALUEAT, kMatchIndicator, at) != 0)
            present.emplace_back(at, end);
        at = end;
    }
    // The stretch is compared too: after scrolling, the new rows may already agree while outlines
    // from the old stretch remain outside them.
    if (present == wanted && m_outlinedFrom == first && m_outlinedTo == to)
        return;
    clearOutlines();
    // Filling and clearing act on whichever indicator is current, so it is chosen before each.
    m_editor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, kMatchIndicator);
    for (const auto& [start, end] : wanted)
        m_editor->SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start),
                                static_cast<long>(end - start));
    m_outlinedFrom = first;
    m_outlinedTo = to;
}

// With no match selected, a press only goes to the next match, so the user sees it before a second
// press replaces it.
void FindBar::replaceOne() {
    if (!search())
        return;
    if (selectionIsMatch()) {
        const QByteArrayView text = m_editor->documentText();
        const long start = m_editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
        // Dereferenced below without a check, because selectionIsMatch has just found a match at
        // this same start in the same text.
        const std::optional<TextMatch> match = m_search->matchStartingAt(text, start);
        // Built before the edit: both the view and the match describe the text as it still stands.
        const QByteArray with = m_search->substitute(m_replaceField->text().toUtf8(), text, *match);
        m_editor->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(match->start),
                                static_cast<long>(match->end));
        m_editor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(with.size()),
                                with.constData());
        // Puts the caret after the new text, where it stays if no match is left. Replacing "a" at
        // 10 with "aa" searches on from 12, so the new text is not met again unless the search
        // wraps.
        m_editor->SendScintilla(Sci::SCI_SETEMPTYSELECTION,
                                static_cast<unsigned long>(match->start + with.size()));
        findFrom(match->start + with.size(), true);
    } else {
        findFrom(m_editor->SendScintilla(Sci::SCI_GETSELECTIONSTART), true);
    }
    scheduleRecount();
}

void FindBar::replaceAll() {
    if (!search())
        return;
    const QByteArrayView text = m_editor->documentText();
    // Anchor and caret are kept apart, not as start and end, so that a selection made backwards
    // can be restored backwards.
    const qint64 anchor = m_editor->SendScintilla(Sci::SCI_GETANCHOR);
    const qint64 caret = m_editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    // With the box ticked but nothing selected, the whole text is taken.
    const bool inSelection = m_inSelection->isChecked() && anchor != caret;
    const qint64 from = inSelection ? std::min(anchor, caret) : 0;
    const qint64 to = inSelection ? std::max(anchor, caret) : text.size();
    // The replacement is worked out in full before the editor is touched; anchor and caret go
    // along to be mapped to their places in the new text.
    const ReplacedText replaced =
        m_search->replaceAll(text, from, to, m_replaceField->text().toUtf8(), {anchor, caret});
    setNote(tr("Replaced %1").arg(replaced.count));
    // Without a match the text stays untouched, so no empty step is added to the undo history.
    if (replaced.count == 0)
        return;
    // Remembered as a line of the document, because a wrapped line takes several rows and the
    // replacements can change how many. It is turned back into a row at the end.
    const long firstLine = m_editor->SendScintilla(
        Sci::SCI_DOCLINEFROMVISIBLE,
        static_cast<unsigned long>(m_editor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE)));
    // One edit of the stretch from the first match to the last: one step to undo.
    editUnwrapped(*m_editor, [&] {
        m_editor->SendScintilla(Sci::SCI_BEGINUNDOACTION);
        m_editor->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(replaced.start),
                                static_cast<long>(replaced.end));
        m_editor->SendScintilla(Sci::SCI_REPLACETARGET,
                                static_cast<unsigned long>(replaced.text.size()),
                                replaced.text.constData());
        m_editor->SendScintilla(Sci::SCI_ENDUNDOACTION);
    });
    // Matches at 12 to 15 and 30 to 33, each growing from 3 bytes to 5, make a stretch of 21 bytes
    // into 25. That is 4 more, so a selection from 10 to 50 becomes 10 to 54.
    const qint64 grown = replaced.text.size() - (replaced.end - replaced.start);
    if (inSelection) {
        // The selection still holds what it held, replacements included.
        const bool forward = anchor <= caret;
        m_editor->SendScintilla(Sci::SCI_SETSEL,
                                static_cast<unsigned long>(forward ? from : to + grown),
                                static_cast<long>(forward ? to + grown : from));
    } else {
        m_editor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(replaced.mapped[0]),
                                static_cast<long>(replaced.mapped[1]));
    }
    // Comes after the selection is set, since setting it scrolls the caret into view and would
    // undo this.
    m_editor->SendScintilla(
        Sci::SCI_SETFIRSTVISIBLELINE,
        static_cast<unsigned long>(m_editor->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE,
                                                           static_cast<unsigned long>(firstLine))));
    scheduleRecount();
}
