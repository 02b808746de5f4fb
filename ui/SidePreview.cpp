#include "SidePreview.h"

#include "MemoWidget.h"
#include "PreviewBrowser.h"
#include "PreviewModule.h"
#include "PreviewPane.h"

#include <QApplication>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

#include <chrono>

namespace {

// Kate's preview refreshes at these two pauses; users find a shorter pause busy, a longer
// one slow.
constexpr std::chrono::milliseconds kTypingPause{150};
constexpr std::chrono::milliseconds kLongestWait{1000};

} // namespace

SidePreview::SidePreview(QWidget* parent)
    : QWidget(parent), m_moduleFile(PreviewModule::ownFile()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QTimer* timer : {&m_pause, &m_longest}) {
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &SidePreview::refresh);
    }
    m_pause.setInterval(kTypingPause);
    m_longest.setInterval(kLongestWait);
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
        m_browser->setShownHandler([this] { copyShown(); });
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
}

void SidePreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Through the timers, so that the editor's report of the same change joins this refresh.
    if (m_textChanged)
        textChanged();
}

void SidePreview::documentReplaced() {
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
    // While a copy is made, loads or changes, the text waits for it to be shown: one refresh at
    // a time.
    if (!m_browser || !isVisible() || m_copy == Copy::Making || m_copy == Copy::Loading ||
        m_copy == Copy::Patching)
        return;
    m_textChanged = false;
    const bool patchable = m_copy == Copy::Shown;
    m_copy = Copy::Making;
    // Marking a page of megabytes takes a good part of a second: it is done away from the
    // window, which goes on taking keys.
    QThreadPool::globalInstance()->start(
        [self = QPointer<SidePreview>(this), shownText = m_latestText, shown = m_latest, patchable,
         text = m_editor->documentText().toByteArray(), base = baseHref()]() mutable {
            MarkedCopy copy = markSourcePositions(text, base);
            std::optional<CopyPatch> patch =
                patchable ? patchBetween(shownText, shown, text, copy) : std::nullopt;
            QMetaObject::invokeMethod(qApp, [self, text = std::move(text), copy = std::move(copy),
                                             patch = std::move(patch)]() mutable {
                if (self)
                    self->copyMade(std::move(text), std::move(copy), patch);
            });
        });
}

void SidePreview::copyMade(QByteArray text, MarkedCopy copy,
                           const std::optional<CopyPatch>& patch) {
    m_latestText = std::move(text);
    m_latest = std::move(copy);
    if (!m_browser || !isVisible()) {
        m_copy = Copy::None; // made again when shown
        m_textChanged = true;
        return;
    }
    if (!patch) {
        load();
        return;
    }
    m_copy = Copy::Patching;
    QPointer<SidePreview> self(this);
    m_browser->patchShown(patch->element, patch->html, patch->shiftFrom, patch->shift,
                          [self](bool made) {
                              if (self)
                                  self->patched(made);
                          });
}

void SidePreview::load() {
    m_copy = Copy::Loading;
    m_browser->showHtml(m_latest.html);
}

void SidePreview::patched(bool made) {
    if (made)
        copyShown();
    else
        load(); // the page was not as the program left it (its own script changed it)
}

void SidePreview::copyShown() {
    m_copy = Copy::Shown;
    if (m_textChanged) {
        refresh(); // typed on while the copy loaded or changed
        return;
    }
    m_inStep = true;
    if (std::exchange(m_revealWhenInStep, false))
        revealCaret();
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
    if (const std::optional<qint64> element =
            elementToReveal(m_latest.elements, caret, lineStart, lineEnd))
        m_browser->revealSource(*element);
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
