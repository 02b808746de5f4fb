#include "LiveWebBrowser.h"

#include "EmbeddedView.h"
#include "FreshRendererRedraw.h"
#include "LiveCopyScheme.h"
#include "LivePageCall.h"
#include "PreviewPage.h"
#include "RendererWatch.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <chrono>
#include <utility>

namespace {

// The program's notes on a page live in a world of their own, which the page's scripts cannot
// see. The scripts that look at the page's elements run in the page's own world: in another
// world, Qt WebEngine 6.4 returns no answer from them.
constexpr quint32 kOwnWorld = QWebEngineScript::ApplicationWorld;
constexpr quint32 kPageWorld = QWebEngineScript::MainWorld;

// How often the copy loading behind is asked how it gets on, and how long a question may stay
// unanswered before it is asked again (an answer may be lost when the page changes documents).
constexpr std::chrono::milliseconds kAskInterval{16};
constexpr qint64 kAskAgainMs = 500;

const QUrl kBlank(QStringLiteral("about:blank"));

} // namespace

LiveWebBrowser::LiveWebBrowser(QWidget* parent, const QByteArray& sourceMark)
    : LivePreviewBrowser(parent), m_sourceMark(sourceMark) {
    for (Layer& layer : m_layers)
        makeLayer(layer);
    m_askLoading.setInterval(kAskInterval);
    connect(&m_askLoading, &QTimer::timeout, this, &LiveWebBrowser::askHowLoadingGoes);
}

// The views go first, with their windows, before the containers that embed those windows.
LiveWebBrowser::~LiveWebBrowser() {
    m_ending = true;
    for (Layer& layer : m_layers)
        layer.view.reset();
}

void LiveWebBrowser::makeLayer(Layer& layer) {
    layer.view = std::make_unique<QWebEngineView>();
    auto* page = new PreviewPage(layer.view.get());
    layer.view->setPage(page);
    LiveCopyScheme::of(*page->profile());
    layer.watch = new RendererWatch(page);
    redrawAfterFreshRenderer(*layer.view, [this] { return size(); });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this, &layer] {
        layer.rendererEnded = true;
        if (&layer == &front() && m_shownEnded && !m_ending)
            m_shownEnded();
    });
    // A window of its own, embedded, as the "Viewing" page's view has. It is made only once the
    // view holds the engine's drawing surface, which its first address makes, so that it is
    // made for OpenGL at once: a window replaced later leaves its container pointing at nothing.
    layer.view->setUrl(kBlank);
    layer.view->winId();
    // Screen readers find the page of the copy on screen alone.
    layer.container =
        EmbeddedView::embed(*layer.view, this, [this, &layer] { return &layer == &front(); });
    layer.container->setGeometry(rect());
    layer.view->resize(size());
    // The double-click reaches the widget that draws the page, a child the view makes.
    layer.view->installEventFilter(this);
    for (QObject* child : layer.view->children())
        child->installEventFilter(this);
}

// Through the layer's watch: a renderer that does not answer is ended, and the page shown again
// in a fresh one.
void LiveWebBrowser::showInLayer(Layer& layer, const QUrl& url) {
    QWebEngineView* view = layer.view.get();
    layer.rendererEnded = false;
    layer.watch->load([view, url] { view->setUrl(url); });
}

// The copy a layer shows is no longer served, and the page lets go of it: its scripts would go
// on running unseen.
void LiveWebBrowser::letGo(Layer& layer) {
    LiveCopyScheme::of(*layer.view->page()->profile()).withdraw(layer.copy);
    layer.copy = QUrl();
    showInLayer(layer, kBlank);
}

void LiveWebBrowser::loadBehind(quint64 copy, const QByteArray& html) {
    Layer& loading = back();
    LiveCopyScheme& copies = LiveCopyScheme::of(*loading.view->page()->profile());
    copies.withdraw(loading.copy);
    loading.copy = copies.publish(html);
    m_loading = copy;
    m_rendererStarted = false;
    m_asked.invalidate();
    showInLayer(loading, loading.copy);
    m_askLoading.start();
}

// One question at a time, unless its answer is long overdue.
void LiveWebBrowser::askHowLoadingGoes() {
    // A renderer that has started is a first sign of life: the engine itself may take seconds
    // to start one, which is no silence of the page's.
    if (!m_rendererStarted && back().view->page()->renderProcessPid() != 0) {
        m_rendererStarted = true;
        if (m_progress && !m_ending)
            m_progress(m_loading, LoadProgress::Started);
    }
    if (m_asked.isValid() && m_asked.elapsed() < kAskAgainMs)
        return;
    m_asked.start();
    const QPointF place =
        front().copy.isEmpty() ? QPointF() : front().view->page()->scrollPosition();
    const QString call =
        livePageCall("placed", {back().copy.toString(QUrl::FullyEncoded), place.x(), place.y()});
    QPointer<LiveWebBrowser> self(this);
    back().view->page()->runJavaScript(call, kOwnWorld,
                                       [self, copy = m_loading](const QVariant& answer) {
                                           if (self)
                                               self->answerHowLoadingGoes(copy, answer);
                                       });
}

void LiveWebBrowser::answerHowLoadingGoes(quint64 copy, const QVariant& answer) {
    if (copy != m_loading || m_ending)
        return; // about a copy since brought forward, dropped or replaced
    m_asked.invalidate();
    if (!m_progress)
        return;
    if (answer.typeId() == QMetaType::QString) {
        // Until the copy's own document answers, its renderer may still be starting.
        if (answer.toString() == QLatin1String("loading"))
            m_progress(copy, LoadProgress::Answering);
        else if (answer.toString() == QLatin1String("read"))
            m_progress(copy, LoadProgress::Read);
        return;
    }
    const QVariantList place = answer.toList();
    if (place.size() != 2)
        return; // no answer from the copy's document: its renderer gave no sign of life
    // The view hears of the place a moment after the page: the copy comes forward once both
    // have it, so that it comes where the shown one is.
    const QPointF known = back().view->page()->scrollPosition();
    const bool drawn =
        qAbs(known.x() - place[0].toDouble()) < 1 && qAbs(known.y() - place[1].toDouble()) < 1;
    m_progress(copy, drawn ? LoadProgress::Drawn : LoadProgress::Read);
}

void LiveWebBrowser::bringForward() {
    m_askLoading.stop();
    m_loading = 0;
    back().container->raise();
    Layer& previous = front();
    m_front = 1 - m_front;
    // Named by their places, for whoever looks at the window's widgets.
    front().view->setObjectName(QStringLiteral("LivePreviewShown"));
    previous.view->setObjectName(QStringLiteral("LivePreviewLoading"));
    letGo(previous);
}

void LiveWebBrowser::dropLoading() {
    m_askLoading.stop();
    m_loading = 0;
    letGo(back());
}

void LiveWebBrowser::patchShown(quint64 copy, qint64 element, const QByteArray& html,
                                qint64 shiftFrom, qint64 shift, const QByteArray& outerHtml,
                                qint64 nextMark) {
    if (front().copy.isEmpty() || front().rendererEnded) {
        QMetaObject::invokeMethod(
            this, [this, copy] { answerPatched(copy, false); }, Qt::QueuedConnection);
        return;
    }
    const QString call = livePageCall(
        "patch", {QString::fromLatin1(m_sourceMark), element, QString::fromLatin1(html.toBase64()),
                  shiftFrom, shift, QString::fromLatin1(outerHtml.toBase64()), nextMark});
    QPointer<LiveWebBrowser> self(this);
    front().view->page()->runJavaScript(call, kPageWorld, [self, copy](const QVariant& made) {
        if (self)
            self->answerPatched(copy, made.toBool());
    });
}

void LiveWebBrowser::answerPatched(quint64 copy, bool made) {
    if (m_patched && !m_ending)
        m_patched(copy, made);
}

void LiveWebBrowser::revealSource(qint64 offset, bool bottom) {
    if (front().copy.isEmpty())
        return;
    front().view->page()->runJavaScript(
        livePageCall("reveal", {QString::fromLatin1(m_sourceMark), offset, bottom}), kPageWorld);
}

void LiveWebBrowser::sendKey(const QKeyEvent& event) {
    EmbeddedView::sendKey(*front().view, event);
}

void LiveWebBrowser::chooseSourceAt(QWebEngineView& view, QPointF point) {
    QPointer<LiveWebBrowser> self(this);
    view.page()->runJavaScript(
        livePageCall("sourceAt", {QString::fromLatin1(m_sourceMark), point.x(), point.y()}),
        kPageWorld, [self](const QVariant& offset) {
            const qint64 source = offset.toLongLong();
            if (self && self->m_sourceChosen && source >= 0)
                self->m_sourceChosen(source);
        });
}

void LiveWebBrowser::setSourceChosenHandler(std::function<void(qint64)> chosen) {
    m_sourceChosen = std::move(chosen);
}

void LiveWebBrowser::setProgressHandler(std::function<void(quint64, LoadProgress)> progress) {
    m_progress = std::move(progress);
}

void LiveWebBrowser::setPatchedHandler(std::function<void(quint64, bool)> patched) {
    m_patched = std::move(patched);
}

void LiveWebBrowser::setShownEndedHandler(std::function<void()> ended) {
    m_shownEnded = std::move(ended);
}

void LiveWebBrowser::resizeEvent(QResizeEvent* event) {
    LivePreviewBrowser::resizeEvent(event);
    // The embedded view lays its page out at its own widget's size, which its container does
    // not keep up to date.
    for (Layer& layer : m_layers) {
        layer.container->setGeometry(rect());
        layer.view->resize(size());
    }
}

bool LiveWebBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded)
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    if (event->type() == QEvent::MouseButtonDblClick && front().copy.isValid()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && front().view->isAncestorOf(widget)) {
            const QPointF point =
                widget->mapTo(front().view.get(), static_cast<QMouseEvent*>(event)->position());
            chooseSourceAt(*front().view, point);
        }
    }
    return LivePreviewBrowser::eventFilter(watched, event);
}
