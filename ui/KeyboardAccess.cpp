#include "KeyboardAccess.h"

#include "MenuTitleAccessible.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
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

// The focus on a page tab marked by a solid frame in the colour of the window's text, which
// stands out from the tab's face as the text does, shown however the tab came by the focus
// (the toolkit's own faint ring shows only after Tab was pressed).
class TabFocusStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_TabBarTab || !(option->state & State_HasFocus))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(option->palette.color(QPalette::WindowText), kFocusFrameWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(2, 2, -2, -2));
        painter->restore();
    }

    static constexpr int kFocusFrameWidth = 2;
};

} // namespace

KeyboardAccess::KeyboardAccess(QMainWindow& window, QTabWidget& pages)
    : QObject(&window), m_window(window), m_pages(pages) {
    MenuTitleAccessible::install();
    auto* openMenus = new QAction(this);
    openMenus->setObjectName(QStringLiteral("OpenMenusByKey"));
    openMenus->setShortcut(Qt::Key_F10);
    window.addAction(openMenus);
    connect(openMenus, &QAction::triggered, this, &KeyboardAccess::openFirstMenu);
    auto* tabStyle = new TabFocusStyle(QStyleFactory::create(pages.tabBar()->style()->name()));
    tabStyle->setParent(pages.tabBar());
    pages.tabBar()->setStyle(tabStyle);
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
    // The tabs keep the focus through a page change made on them, but a command chosen from the
    // menus leaves it on the page: the menu gives it back to the tabs when they had it before.
    const bool stays = always ? onTabs || !m_pages.isAncestorOf(focus) ||
                                    m_pages.currentWidget()->isAncestorOf(focus)
                              : !onTabs;
    if (visible && stays)
        return;
    firstFocusableOf(m_pages.currentWidget())->setFocus(Qt::OtherFocusReason);
}
