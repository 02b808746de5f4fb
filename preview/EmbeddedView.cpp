#include "EmbeddedView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWebEngineView>
#include <QWindow>

#include <utility>

namespace {

// The interface of the widget that embeds the view. The toolkit finds no child in that widget,
// the view being a window of its own, so a screen reader would find an empty frame where the
// page is: the view's own interface, which holds the page's tree, is added as its last child.
class EmbeddingAccessible : public QAccessibleWidget {
public:
    EmbeddingAccessible(QWidget* embedding, QWebEngineView& view, std::function<bool()> shown)
        : QAccessibleWidget(embedding), m_view(&view), m_shown(std::move(shown)) {}

    int childCount() const override {
        return QAccessibleWidget::childCount() + (viewInterface() ? 1 : 0);
    }

    QAccessibleInterface* child(int index) const override {
        const int own = QAccessibleWidget::childCount();
        return index == own ? viewInterface() : QAccessibleWidget::child(index);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child && child == viewInterface())
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    QAccessibleInterface* viewInterface() const {
        // The view goes before the widget that embeds it.
        if (!m_view || (m_shown && !m_shown()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(m_view.data());
    }

    QPointer<QWebEngineView> m_view;
    std::function<bool()> m_shown;
};

} // namespace

namespace EmbeddedView {

QWidget* embed(QWebEngineView& view, QWidget* parent, std::function<bool()> shown) {
    QWidget* embedding = QWidget::createWindowContainer(view.windowHandle(), parent);
    // In place of the toolkit's own interface for it, as the engine replaces the one of the
    // widget that draws its page.
    QAccessible::deleteAccessibleInterface(
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(embedding)));
    QAccessible::registerAccessibleInterface(
        new EmbeddingAccessible(embedding, view, std::move(shown)));
    return embedding;
}

void sendKey(QWebEngineView& view, const QKeyEvent& event) {
    // The engine takes keys in the widget that draws the page, the view's focus proxy.
    QWidget* target = view.focusProxy() ? view.focusProxy() : &view;
    QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.text(), event.isAutoRepeat(),
                   event.count());
    QCoreApplication::sendEvent(target, &copy);
}

} // namespace EmbeddedView
