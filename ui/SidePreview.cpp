#include "SidePreview.h"

#include "HtmlParse.h"
#include "MemoWidget.h"
#include "PreviewBrowser.h"
#include "PreviewModule.h"
#include "PreviewPane.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QThreadPool>

#include <chrono>

namespace {

// Kate's preview refreshes at these two pauses; users find a shorter pause busy, a longer
// one slow.
constexpr std::chrono::milliseconds kTypingPause{150};
constexpr std::chrono::milliseconds kLongestWait{1000};

LiveRefreshSchedule::Progress loadProgress(LivePreviewBrowser::LoadProgress progress) {
    switch (progress) {
    case LivePreviewBrowser::LoadProgress::Started:
        return LiveRefreshSchedule::Progress::Started;
    case LivePreviewBrowser::LoadProgress::Answering:
        return LiveRefreshSchedule::Progress::Answering;
    case LivePreviewBrowser::LoadProgress::Read:
        return LiveRefreshSchedule::Progress::Read;
    case LivePreviewBrowser::LoadProgress::Drawn:
        break;
    }
    return LiveRefreshSchedule::Progress::Drawn;
}

} // namespace

SidePreview::SidePreview(QWidget* parent)
    : PagePane(parent), m_moduleFile(PreviewModule::ownFile()) {
    setAccessibleName(tr("Preview"));
    for (QTimer* timer : {&m_pause, &m_longest}) {
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &SidePreview::refresh);
    }
    m_pause.setInterval(kTypingPause);
    m_longest.setInterval(kLongestWait);
    m_clock.start();
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { carryOut(m_schedule.timeReached(now())); });
}

SidePreview::~SidePreview() = default;

void SidePreview::follow(MemoWidget& editor, std::function<QByteArray()> documentPath) {
    m_editor = &editor;
    m_documentPath = std::move(documentPath);
}

void SidePreview::setOn(bool on) {
    if (on && !m_browser) {
        m_browser = PreviewModule::createLiveBrowser(m_moduleFile, this, kSourceMarkAttribute);
        layout()->addWidget(m_browser);
        m_browser->setProgressHandler(
            [this](quint64 copy, LivePreviewBrowser::LoadProgress progress) {
                carryOut(m_schedule.loading(now(), copy, loadProgress(progress)));
            });
        m_browser->setPatchedHandler(
            [this](quint64 copy, bool made) { carryOut(m_schedule.patched(now(), copy, made)); });
        m_browser->setShownEndedHandler([this] { carryOut(m_schedule.shownRendererEnded(now())); });
        m_browser->setSourceChosenHandler([this](qint64 offset) { placeCaretAt(offset); });
        watchEditor();
    }
    setVisible(on);
    if (!on) {
        m_pause.stop();
        m_longest.stop();
    }
}

void SidePreview::watchEditor() {
    // Scintilla tells of changed text and moved carets as it paints them, at no cost per edit:
    // the editor sends no notification of each change.
    connect(m_editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & QsciScintillaBase::SC_UPDATE_CONTENT)
            textChanged();
        if (updated & QsciScintillaBase::SC_UPDATE_SELECTION)
            caretMoved();
    });
    // A text put in whole may not be painted as a change of content.
    connect(m_editor, &MemoWidget::textReplaced, this, &SidePreview::textChanged);
}

void SidePreview::showEvent(QShowEvent* event) {
    PagePane::showEvent(event);
    // Through the timers, so that the editor's report of the same change joins this refresh.
    if (m_textChanged)
        textChanged();
}

bool SidePreview::sendKeyToPage(const QKeyEvent& event) {
    if (!m_browser)
        return false;
    m_browser->sendKey(event);
    return true;
}

void SidePreview::documentCommandDone() {
    if (m_browser)
        textChanged();
}

void SidePreview::textChanged() {
    m_textChanged = true;
    m_inStep = false;
    if (!isVisible())
        return; // refreshed when shown again
    m_pause.start();
    if (!m_longest.isActive())
        m_longest.start();
}

void SidePreview::refresh() {
    m_pause.stop();
    m_longest.stop();
    if (!m_browser || !isVisible())
        return;
    m_textChanged = false;
    // The same text with the same base as the latest copy asked for: nothing to do.
    if (m_wantedText && m_editor->documentText() == *m_wantedText && baseHref() == m_wantedBase) {
        if (m_schedule.state() == LiveRefreshSchedule::State::Idle)
            caughtUp();
        return;
    }
    carryOut(m_schedule.refresh(now()));
}

void SidePreview::makeCopy(quint64 number, bool patchable) {
    m_making = number;
    m_wantedText = m_editor->documentText().toByteArray();
    m_wantedBase = baseHref();
    // Parsing and marking a page of megabytes takes a good part of a second: it is done away
    // from the window, which goes on taking keys.
    QThreadPool::globalInstance()->start(
        [self = QPointer<SidePreview>(this), number, shown = patchable ? m_shown : Copy(),
         text = *m_wantedText, base = m_wantedBase, patchable]() mutable {
            const html::Tree tree = html::parse(text);
            Copy copy{text, markSourcePositions(text, tree, base), std::nullopt, {}};
            if (patchable)
                copy.patch = patchBetween(shown.text, shown.marked, text, copy.marked);
            // The patch is checked against the parser's tree of the text, which a fresh load
            // builds; without an element there it is not made.
            if (copy.patch) {
                if (std::optional<PatchCheck> check = patchCheck(tree, copy.patch->element))
                    copy.check = std::move(*check);
                else
                    copy.patch.reset();
            }
            QMetaObject::invokeMethod(qApp, [self, number, copy = std::move(copy)]() mutable {
                if (self)
                    self->copyMade(number, std::move(copy));
            });
        });
}

void SidePreview::copyMade(quint64 number, Copy copy) {
    if (number != m_making)
        return; // made for a copy given up since
    m_made = std::move(copy);
    carryOut(m_schedule.made(now(), number, m_made.marked.html.size(), m_made.patch.has_value()));
}

void SidePreview::carryOut(const LiveRefreshSchedule::Orders& orders) {
    using Order = LiveRefreshSchedule::Order;
    for (const Order& order : orders) {
        switch (order.kind) {
        case Order::MakeCopy:
            makeCopy(order.copy, order.patchable);
            break;
        case Order::Load:
            m_browser->loadBehind(order.copy, m_made.marked.html);
            break;
        case Order::Patch:
            m_browser->patchShown(order.copy, m_made.patch->element, m_made.patch->html,
                                  m_made.patch->shiftFrom, m_made.patch->shift,
                                  m_made.check.outerHtml, m_made.check.nextMark);
            break;
        case Order::BringForward:
            m_browser->bringForward();
            shown();
            break;
        case Order::Patched:
            shown();
            break;
        case Order::DropLoading:
            m_browser->dropLoading();
            m_wantedText.reset();
            break;
        }
    }
    if (const std::optional<LiveRefreshSchedule::Time> deadline = m_schedule.deadline())
        m_deadline.start(std::max<qint64>(0, (*deadline - now()).count()));
    else
        m_deadline.stop();
}

void SidePreview::shown() {
    m_shown = m_made;
    if (!m_textChanged && m_schedule.state() == LiveRefreshSchedule::State::Idle)
        caughtUp();
    else
        m_inStep = false;
}

void SidePreview::caughtUp() {
    m_inStep = true;
    if (std::exchange(m_revealWhenInStep, false))
        revealCaret();
}

LiveRefreshSchedule::Time SidePreview::now() const {
    return LiveRefreshSchedule::Time(m_clock.elapsed());
}

void SidePreview::caretMoved() {
    if (!m_browser || !isVisible())
        return;
    if (m_inStep)
        revealCaret();
    else
        m_revealWhenInStep = true;
}

void SidePreview::revealCaret() {
    const qint64 caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long line = m_editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                              static_cast<unsigned long>(caret));
    const qint64 lineStart = m_editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                     static_cast<unsigned long>(line));
    const qint64 lineEnd = m_editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                                   static_cast<unsigned long>(line));
    const RevealPlace place = placeToReveal(m_shown.marked.elements, caret, lineStart, lineEnd);
    m_browser->revealSource(place.element, place.bottom);
}

void SidePreview::placeCaretAt(qint64 offset) {
    // The page may lag the text by a refresh: a start beyond the text's end goes to its end.
    const qint64 length = m_editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                            static_cast<unsigned long>(qMin(offset, length)));
    m_editor->setFocus(Qt::OtherFocusReason);
}

QByteArray SidePreview::baseHref() const {
    const QByteArray path = m_documentPath();
    if (path.isEmpty())
        return {};
    const QByteArray url = PreviewPane::fileUrl(path).toEncoded();
    return url.left(url.lastIndexOf('/') + 1);
}
