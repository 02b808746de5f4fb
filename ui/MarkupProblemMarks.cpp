/*
 * Draws a check's findings as Scintilla indicators and answers questions about them from those
 * indicators. Showing a result clears the old marks, sorts the problems and fills one run for
 * each; the value of a run leads back to an entry in m_problems. The bar, the tooltip and the
 * jumps to the next or previous problem read the runs rather than the stored positions, because
 * Scintilla moves the runs as the text is edited. The list and the runs therefore have to be
 * replaced together.
 */
#include "MarkupProblemMarks.h"

#include "EditorMarkColours.h"
#include "MemoWidget.h"
#include "ScintillaColour.h"

#include <QLabel>
#include <QToolTip>

#include <algorithm>
#include <climits>

namespace {

using Sci = QsciScintillaBase;

// The squiggles' indicators, clear of those the markup highlighting and the find bar use. Each
// run carries its problem's index plus one, which tells the problem under any position.
constexpr unsigned long kErrorIndicator = Sci::INDIC_CONTAINER + 13;
constexpr unsigned long kWarningIndicator = Sci::INDIC_CONTAINER + 14;
// Errors come first: problemAt takes the first indicator that matches, so an error wins over a
// warning on the same byte.
constexpr unsigned long kIndicators[] = {kErrorIndicator, kWarningIndicator};
// How long the mouse rests on a problem before its message shows.
constexpr long kDwellMilliseconds = 500;

unsigned long indicatorOf(const MarkupProblem& problem) {
    return problem.severity == MarkupProblem::Severity::Error ? kErrorIndicator : kWarningIndicator;
}

} // namespace

// The editor is the QObject parent and deletes this object. The bar starts without a parent and
// nothing here deletes it, so the widget it is placed in has to own it.
MarkupProblemMarks::MarkupProblemMarks(MemoWidget& editor)
    : QObject(&editor), m_editor(editor), m_bar(new QLabel) {
    m_bar->setObjectName(QStringLiteral("MarkupCheckBar"));
    // A screen reader reads the bar's text as its name.
    m_bar->setAccessibleDescription(tr("Markup problems"));
    m_bar->setTextFormat(Qt::PlainText);
    m_bar->setContentsMargins(4, 1, 4, 1);
    // One line whatever its length: a long message is cut at the bar's end rather than widen
    // the window.
    m_bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_bar->hide();
    for (unsigned long indicator : kIndicators) {
        m_editor.SendScintilla(Sci::SCI_INDICSETSTYLE, indicator, Sci::INDIC_SQUIGGLE);
        m_editor.SendScintilla(Sci::SCI_INDICSETUNDER, indicator, 1L);
    }
    // The signal below tells only of later changes, so the first colours are set here.
    recolour();
    connect(&m_editor, &MemoWidget::coloursChanged, this, &MarkupProblemMarks::recolour);
    // Scrolling alone leaves the bar as it is; a moved caret or an edit can change which problem
    // the caret stands in.
    connect(&m_editor, &Sci::SCN_UPDATEUI, this, [this](int updated) {
        if (m_shown && (updated & (Sci::SC_UPDATE_SELECTION | Sci::SC_UPDATE_CONTENT)))
            updateBar();
    });
    connect(&m_editor, &Sci::SCN_DWELLSTART, this, &MarkupProblemMarks::showTooltip);
    connect(&m_editor, &Sci::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
}

void MarkupProblemMarks::recolour() {
    // Scintilla keeps red in the lowest byte of a colour, so the background is swapped on the way
    // in and the shades on the way out.
    const auto background = static_cast<quint32>(
        swapRedAndBlue(m_editor.SendScintilla(Sci::SCI_STYLEGETBACK, Sci::STYLE_DEFAULT)));
    const MarkupProblemColours colours = markupProblemColours(background);
    m_editor.SendScintilla(Sci::SCI_INDICSETFORE, kErrorIndicator, swapRedAndBlue(colours.error));
    m_editor.SendScintilla(Sci::SCI_INDICSETFORE, kWarningIndicator,
                           swapRedAndBlue(colours.warning));
}

void MarkupProblemMarks::show(const MarkupCheckResult& result) {
    // Old runs have to go first: a value left from the last result would point into the new list.
    clear();
    m_problems = result.problems;
    // Sorting before the runs are numbered makes an index the problem's place in the text.
    // Problems that start together keep the order of the result.
    std::stable_sort(
        m_problems.begin(), m_problems.end(),
        [](const MarkupProblem& a, const MarkupProblem& b) { return a.begin < b.begin; });
    m_tooLarge = result.tooLarge;
    const qint64 length = m_editor.SendScintilla(Sci::SCI_GETLENGTH);
    for (std::size_t i = 0; i < m_problems.size(); ++i) {
        MarkupProblem& problem = m_problems[i];
        // Every problem gets at least one byte to stand under, the last one if it is at the end.
        problem.begin = std::clamp<qint64>(problem.begin, 0, qMax<qint64>(0, length - 1));
        // In a text of 100 bytes, a problem at 100 to 100 becomes 99 to 100. The qMax calls keep
        // the upper bound from falling below the lower one in an empty text, which std::clamp
        // requires.
        problem.end = std::clamp<qint64>(problem.end, problem.begin + 1, qMax<qint64>(1, length));
        m_editor.SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicatorOf(problem));
        // Zero means no mark at a position, hence the plus one. The fill uses the current
        // indicator and value, so both are set before it.
        m_editor.SendScintilla(Sci::SCI_SETINDICATORVALUE, static_cast<unsigned long>(i + 1));
        m_editor.SendScintilla(Sci::SCI_INDICATORFILLRANGE,
                               static_cast<unsigned long>(problem.begin),
                               static_cast<long>(problem.end - problem.begin));
    }
    m_editor.SendScintilla(Sci::SCI_SETMOUSEDWELLTIME,
                           static_cast<unsigned long>(kDwellMilliseconds));
    m_shown = true;
    m_bar->show();
    updateBar();
}

void MarkupProblemMarks::clear() {
    const long length = m_editor.SendScintilla(Sci::SCI_GETLENGTH);
    for (unsigned long indicator : kIndicators) {
        m_editor.SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicator);
        m_editor.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, length);
    }
    // An endless dwell time stops the dwell notifications while there is nothing to explain.
    m_editor.SendScintilla(Sci::SCI_SETMOUSEDWELLTIME,
                           static_cast<unsigned long>(Sci::SC_TIME_FOREVER));
    m_problems.clear();
    m_tooLarge = false;
    m_shown = false;
    m_bar->hide();
    m_bar->clear();
}

int MarkupProblemMarks::problemAt(qint64 position) const {
    if (position < 0)
        return -1;
    for (unsigned long indicator : kIndicators) {
        const long value = m_editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, indicator,
                                                  static_cast<long>(position));
        // The upper check keeps a value from indexing past the end of m_problems.
        if (value > 0 && value <= static_cast<long>(m_problems.size()))
            return static_cast<int>(value - 1);
    }
    return -1;
}

std::vector<std::pair<qint64, int>> MarkupProblemMarks::problemStarts() const {
    std::vector<std::pair<qint64, int>> starts;
    const qint64 length = m_editor.SendScintilla(Sci::SCI_GETLENGTH);
    for (unsigned long indicator : kIndicators) {
        qint64 at = 0;
        while (at < length) {
            const long value =
                m_editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, indicator, static_cast<long>(at));
            if (value > 0)
                starts.emplace_back(at, static_cast<int>(value - 1));
            // The end of a run is also the start of the next, marked or not, so the loop steps
            // over gaps as well as problems.
            const qint64 next =
                m_editor.SendScintilla(Sci::SCI_INDICATOREND, indicator, static_cast<long>(at));
            // An end that does not move forward would repeat this step forever.
            if (next <= at)
                break;
            at = next;
        }
    }
    // The errors were gathered before the warnings; the binary searches of goToNext and
    // goToPrevious need them merged by position.
    std::sort(starts.begin(), starts.end());
    return starts;
}

void MarkupProblemMarks::goToNext() {
    const std::vector<std::pair<qint64, int>> starts = problemStarts();
    if (starts.empty())
        return;
    const qint64 caret = m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    // INT_MAX puts the key after every entry at the caret, so the search finds a start strictly
    // beyond it. With starts at 10 and 40, a caret at 10 goes to 40, and a caret at 40 wraps to
    // 10.
    const auto next =
        std::upper_bound(starts.begin(), starts.end(), std::make_pair(caret, INT_MAX));
    const qint64 to = next == starts.end() ? starts.front().first : next->first;
    m_editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(to));
    updateBar();
}

void MarkupProblemMarks::goToPrevious() {
    const std::vector<std::pair<qint64, int>> starts = problemStarts();
    if (starts.empty())
        return;
    const qint64 caret = m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    // An index of -1 sorts before every entry at the caret, so the entry before the result starts
    // strictly earlier. With starts at 10 and 40, a caret at 40 goes to 10, and a caret at 10
    // wraps to 40.
    const auto after = std::lower_bound(starts.begin(), starts.end(), std::make_pair(caret, -1));
    const qint64 to = after == starts.begin() ? starts.back().first : std::prev(after)->first;
    m_editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(to));
    updateBar();
}

QString MarkupProblemMarks::barText() const {
    // Tested before the empty list, so that a text too large to check is not reported as having no
    // problems.
    if (m_tooLarge)
        return tr("Too large to check");
    if (m_problems.empty())
        return tr("No problems");
    const qint64 caret = m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    // The caret just after a problem still stands in it, as after the last key typed there.
    int index = problemAt(caret);
    // For a problem on bytes 10 to 14, a caret at 15 finds it through byte 14. At the start of the
    // text this asks for -1, which problemAt answers with no problem.
    if (index < 0)
        index = problemAt(caret - 1);
    const QString count =
        m_problems.size() == 1 ? tr("1 problem") : tr("%1 problems").arg(m_problems.size());
    if (index < 0)
        return count;
    // The problems' order in the text: edits since the check do not reorder marks.
    return tr("%1 of %2 — %3").arg(index + 1).arg(count, m_problems[index].message);
}

void MarkupProblemMarks::updateBar() {
    const QString text = barText();
    // This runs on every caret move, so the label is touched only when its text differs.
    if (m_bar->text() != text)
        m_bar->setText(text);
}

void MarkupProblemMarks::showTooltip(int position, int x, int y) {
    // Scintilla gives position -1 when the mouse rests away from the text; problemAt turns that
    // into no tooltip.
    const int index = problemAt(position);
    if (index < 0)
        return;
    QToolTip::showText(m_editor.viewport()->mapToGlobal(QPoint(x, y)), m_problems[index].message,
                       m_editor.viewport());
}
