#include "KeyboardAccess.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The first control of `page` that takes the keyboard focus by Tab, else the page itself.
QWidget* firstFocusableOf(QWidget* page) {
    for (QWidget* control : page->findChildren<QWidget*>()) {
        if (control->isVisible() && control->isEnabled() &&
            (control->focusPolicy() & Qt::TabFocus) && !control->focusProxy())
            return control;
    }
    return page;
}

} // namespace

KeyboardAccess::KeyboardAccess(QMainWindow& window, QTabWidget& pages)
    : QObject(&window), m_window(window), m_pages(pages) {
    auto* openMenus = new QAction(this);
    openMenus->setObjectName(QStringLiteral("OpenMenusByKey"));
    openMenus->setShortcut(Qt::Key_F10);
    window.addAction(openMenus);
    connect(openMenus, &QAction::triggered, this, &KeyboardAccess::openFirstMenu);
    // Queued, so that a menu has given back the focus it took before it is looked at.
    connect(
        window.menuBar(), &QMenuBar::triggered, this, [this] { focusShownPage(false); },
        Qt::QueuedConnection);
    connect(
        &pages, &QTabWidget::currentChanged, this, [this] { focusShownPage(true); },
        Qt::QueuedConnection);
}

void KeyboardAccess::openFirstMenu() {
    const QList<QAction*> titles = m_window.menuBar()->actions();
    if (!titles.isEmpty())
        m_window.menuBar()->setActiveAction(titles.first());
}

void KeyboardAccess::focusShownPage(bool always) {
    if (!m_pages.isEnabled() || !m_window.isActiveWindow() || QApplication::activePopupWidget() ||
        QApplication::activeModalWidget())
        return;
    QWidget* focus = QApplication::focusWidget();
    const bool onTabs = focus == m_pages.tabBar();
    const bool visible =
        focus && focus->isVisible() && focus->window() == &m_window && focus != m_window.menuBar();
    if (visible && (!always || onTabs || !m_pages.isAncestorOf(focus) ||
                    m_pages.currentWidget()->isAncestorOf(focus)))
        return;
    firstFocusableOf(m_pages.currentWidget())->setFocus(Qt::OtherFocusReason);
}
