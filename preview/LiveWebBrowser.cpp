#include "LiveWebBrowser.h"

#include "LiveCopyScheme.h"
#include "PreviewPage.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>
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

// How often a loaded copy is asked whether it has been drawn, and for how long at most.
constexpr std::chrono::milliseconds kDrawnPollInterval{16};
constexpr int kDrawnPollsAtMost = 30;

// Scrolls to the offset, then notes when the page has been drawn there: two animation frames on.
// Until the copy comes forward its place is checked again on each poll, and taken again if the
// page moved it (a late layout, a script, the engine's own restoring); an offset beyond the end
// of a copy that has grown shorter is taken as its end.
const char kPlace[] = R"(
window.pagequillPlace = {x: %1, y: %2};
window.pagequillPlaced = function () {
    var place = window.pagequillPlace, page = document.scrollingElement || document.documentElement;
    var x = Math.min(place.x, Math.max(0, page.scrollWidth - page.clientWidth));
    var y = Math.min(place.y, Math.max(0, page.scrollHeight - page.clientHeight));
    if (Math.abs(window.scrollX - x) >= 1 || Math.abs(window.scrollY - y) >= 1) {
        window.scrollTo(place.x, place.y);
        window.pagequillDrawn = false;
    }
    if (window.pagequillDrawn === false) {
        window.pagequillDrawn = null;
        requestAnimationFrame(function () {
            requestAnimationFrame(function () { window.pagequillDrawn = true; });
        });
    }
    return window.pagequillDrawn === true ? [window.scrollX, window.scrollY] : null;
};
window.pagequillDrawn = false;
window.pagequillPlaced();)";

// Answers the place where the copy has been drawn, or null while it is not yet drawn at its own.
const char kPlaced[] = "window.pagequillPlaced ? window.pagequillPlaced() : null";

// Replaces the element marked with an offset by the element that new markup makes, parsed where
// the old one stood, and moves the later marks; the page keeps its scroll offset, which the
// browser would otherwise move to keep the content in view. The markup comes as Base64 of its
// bytes, read in the page's own encoding. Answers false, and changes nothing, unless the element
// is found and the markup makes one element with the same mark.
const char kPatch[] = R"((function (mark, at, markup, from, shift) {
    var old = document.querySelector('[' + mark + '="' + at + '"]');
    if (!old || !old.parentNode)
        return false;
    var bytes = Uint8Array.from(atob(markup), function (c) { return c.charCodeAt(0); });
    var range = document.createRange();
    range.selectNode(old);
    var fresh = range.createContextualFragment(
        new TextDecoder(document.characterSet).decode(bytes));
    var element = fresh.firstChild;
    if (fresh.childNodes.length !== 1 || element.nodeType !== Node.ELEMENT_NODE ||
        element.getAttribute(mark) !== String(at))
        return false;
    if (shift !== 0) {
        var all = document.querySelectorAll('[' + mark + ']');
        for (var i = 0; i < all.length; ++i) {
            var value = Number(all[i].getAttribute(mark));
            if (value >= from)
                all[i].setAttribute(mark, value + shift);
        }
    }
    var x = window.scrollX, y = window.scrollY;
    old.parentNode.replaceChild(fresh, old);
    window.scrollTo(x, y);
    return true;
})('%1', %2, '%3', %4, %5))";

// Brings the drawn element marked with an offset, else the drawn one marked with the nearest
// offset before it, into view a third from the top unless its top is already in view.
const char kReveal[] = R"((function (mark, offset) {
    function drawn(e) {
        return e && e.getClientRects().length > 0 && !/^(HTML|HEAD|BODY)$/.test(e.tagName);
    }
    var found = document.querySelector('[' + mark + '="' + offset + '"]');
    if (!drawn(found)) {
        found = null;
        var best = -1, all = document.querySelectorAll('[' + mark + ']');
        for (var i = 0; i < all.length; ++i) {
            var at = Number(all[i].getAttribute(mark));
            if (at <= offset && at > best && drawn(all[i])) {
                best = at;
                found = all[i];
            }
        }
    }
    if (!found)
        return;
    var box = found.getBoundingClientRect(), height = window.innerHeight;
    if (box.top >= 0 && box.top < height && (box.bottom <= height || box.height > height))
        return;
    window.scrollTo(window.scrollX, window.scrollY + box.top - height / 3);
})('%1', %2))";

// The source offset of the innermost marked element at a point of the view, or -1.
const char kSourceAt[] = R"((function (mark, x, y) {
    var e = document.elementFromPoint(x, y);
    e = e && e.closest('[' + mark + ']');
    return e ? Number(e.getAttribute(mark)) : -1;
})('%1', %2, %3))";

} // namespace

LiveWebBrowser::LiveWebBrowser(QWidget* parent, const QByteArray& sourceMark)
    : LivePreviewBrowser(parent), m_sourceMark(sourceMark) {
    for (Layer& layer : m_layers)
        makeLayer(layer);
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
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this, &layer] {
        layer.rendererEnded = true;
        if (&layer == &front())
            answerPatch(false);
    });
    // Told by address, so that the end of another load (the blank page that an unseen view
    // rests on, a page the copy's script goes to) is never taken for the copy's.
    connect(page, &QWebEnginePage::loadingChanged, this,
            [this, &layer](const QWebEngineLoadingInfo& loading) {
                if (loading.status() != QWebEngineLoadingInfo::LoadStartedStatus &&
                    loading.url() == layer.copy)
                    placeLoaded(layer);
            });
    // A window of its own, embedded, as the "Viewing" page's view has. It is made only once the
    // view holds the engine's drawing surface, which its first address makes, so that it is
    // made for OpenGL at once: a window replaced later leaves its container pointing at nothing.
    layer.view->setUrl(QUrl(QStringLiteral("about:blank")));
    layer.view->winId();
    layer.container = createWindowContainer(layer.view->windowHandle(), this);
    layer.container->setGeometry(rect());
    layer.view->resize(size());
    // The double-click reaches the widget that draws the page, a child the view makes.
    layer.view->installEventFilter(this);
    for (QObject* child : layer.view->children())
        child->installEventFilter(this);
}

void LiveWebBrowser::showHtml(const QByteArray& html) {
    if (m_loading)
        m_waiting = html;
    else
        load(html);
}

void LiveWebBrowser::load(const QByteArray& html) {
    Layer& loading = back();
    LiveCopyScheme& copies = LiveCopyScheme::of(*loading.view->page()->profile());
    copies.withdraw(loading.copy);
    loading.copy = copies.publish(html);
    loading.rendererEnded = false;
    m_loading = true;
    loading.view->setUrl(loading.copy);
}

void LiveWebBrowser::placeLoaded(Layer& layer) {
    // A copy whose load stopped or failed in part is shown as far as it got.
    if (!m_loading || &layer != &back())
        return;
    const QPointF place =
        front().copy.isEmpty() ? QPointF() : front().view->page()->scrollPosition();
    layer.view->page()->runJavaScript(QString::fromLatin1(kPlace).arg(place.x()).arg(place.y()),
                                      kOwnWorld);
    bringForwardOnceDrawn(0);
}

void LiveWebBrowser::bringForwardOnceDrawn(int polls) {
    QPointer<LiveWebBrowser> self(this);
    back().view->page()->runJavaScript(
        QString::fromLatin1(kPlaced), kOwnWorld, [self, polls](const QVariant& placed) {
            if (!self || !self->m_loading)
                return;
            if (self->drawnAt(placed) || polls >= kDrawnPollsAtMost)
                self->bringForward();
            else
                QTimer::singleShot(kDrawnPollInterval, self,
                                   [self, polls] { self->bringForwardOnceDrawn(polls + 1); });
        });
}

// Whether the copy loading has been drawn at its place, and the view has heard of that place,
// which it learns a moment after the page, so that the copy comes forward where the shown one is.
bool LiveWebBrowser::drawnAt(const QVariant& placed) {
    const QVariantList place = placed.toList();
    if (place.size() != 2)
        return false;
    const QPointF known = back().view->page()->scrollPosition();
    return qAbs(known.x() - place[0].toDouble()) < 1 && qAbs(known.y() - place[1].toDouble()) < 1;
}

void LiveWebBrowser::bringForward() {
    back().container->raise();
    Layer& previous = front();
    m_front = 1 - m_front;
    // Named by their places, for whoever looks at the window's widgets.
    front().view->setObjectName(QStringLiteral("LivePreviewShown"));
    previous.view->setObjectName(QStringLiteral("LivePreviewLoading"));
    // The copy no longer shown lets go of its page, whose scripts would go on running unseen.
    LiveCopyScheme::of(*previous.view->page()->profile()).withdraw(previous.copy);
    previous.copy = QUrl();
    previous.view->setUrl(QUrl(QStringLiteral("about:blank")));
    m_loading = false;
    if (m_waiting)
        load(*std::exchange(m_waiting, std::nullopt));
    else if (m_shown)
        m_shown();
}

void LiveWebBrowser::patchShown(qint64 element, const QByteArray& html, qint64 shiftFrom,
                                qint64 shift, std::function<void(bool)> done) {
    if (m_loading || front().copy.isEmpty() || front().rendererEnded || m_patchDone) {
        done(false);
        return;
    }
    m_patchDone = std::move(done);
    QPointer<LiveWebBrowser> self(this);
    front().view->page()->runJavaScript(QString::fromLatin1(kPatch)
                                            .arg(QString::fromLatin1(m_sourceMark))
                                            .arg(element)
                                            .arg(QString::fromLatin1(html.toBase64()))
                                            .arg(shiftFrom)
                                            .arg(shift),
                                        kPageWorld, [self](const QVariant& made) {
                                            if (self)
                                                self->answerPatch(made.toBool());
                                        });
}

// Answered once: by the page, or with a no when its renderer ends first. A browser being
// destroyed answers no one.
void LiveWebBrowser::answerPatch(bool made) {
    if (m_patchDone && !m_ending)
        std::exchange(m_patchDone, nullptr)(made);
}

void LiveWebBrowser::revealSource(qint64 offset) {
    if (front().copy.isEmpty())
        return;
    front().view->page()->runJavaScript(
        QString::fromLatin1(kReveal).arg(QString::fromLatin1(m_sourceMark)).arg(offset),
        kPageWorld);
}

void LiveWebBrowser::chooseSourceAt(QWebEngineView& view, QPointF point) {
    QPointer<LiveWebBrowser> self(this);
    view.page()->runJavaScript(QString::fromLatin1(kSourceAt)
                                   .arg(QString::fromLatin1(m_sourceMark))
                                   .arg(point.x())
                                   .arg(point.y()),
                               kPageWorld, [self](const QVariant& offset) {
                                   const qint64 source = offset.toLongLong();
                                   if (self && self->m_sourceChosen && source >= 0)
                                       self->m_sourceChosen(source);
                               });
}

void LiveWebBrowser::setSourceChosenHandler(std::function<void(qint64)> chosen) {
    m_sourceChosen = std::move(chosen);
}

void LiveWebBrowser::setShownHandler(std::function<void()> shown) {
    m_shown = std::move(shown);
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
