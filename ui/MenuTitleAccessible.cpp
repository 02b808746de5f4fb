/*
 * Gives screen readers a menu item for a menu bar title with blanks around its caption. After
 * install, Qt offers objects to the factory, which builds an interface only for a padded QAction
 * that belongs to a QMenuBar. The title and the bar are watched through QPointers that turn null
 * when either object is destroyed, so methods test them before use.
 */
#include "MenuTitleAccessible.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

QAccessibleInterface* menuTitleFactory(const QString& className, QObject* object) {
    auto* title = qobject_cast<QAction*>(object);
    // "  Add  " differs from its trimmed form and goes on; "File" equals its own and gets null,
    // which leaves it to Qt's other handling.
    if (className != QLatin1String("QAction") || !title || title->text().trimmed() == title->text())
        return nullptr;
    for (QObject* owner : title->associatedObjects()) {
        if (auto* bar = qobject_cast<QMenuBar*>(owner))
            return new MenuTitleAccessible(title, bar);
    }
    return nullptr;
}

} // namespace

MenuTitleAccessible::MenuTitleAccessible(QAction* title, QMenuBar* bar)
    : m_title(title), m_bar(bar) {}

void MenuTitleAccessible::install() {
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(menuTitleFactory);
    installed = true;
}

bool MenuTitleAccessible::isValid() const {
    return m_title && m_bar;
}

QObject* MenuTitleAccessible::object() const {
    return m_title;
}

QWindow* MenuTitleAccessible::window() const {
    return m_bar ? m_bar->window()->windowHandle() : nullptr;
}

QAccessibleInterface* MenuTitleAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(m_bar);
}

QAccessibleInterface* MenuTitleAccessible::child(int index) const {
    // childCount is tested first, so menu() is reached only through a live title.
    return index == 0 && childCount() == 1 ? QAccessible::queryAccessibleInterface(m_title->menu())
                                           : nullptr;
}

int MenuTitleAccessible::childCount() const {
    return m_title && m_title->menu() ? 1 : 0;
}

int MenuTitleAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child && childCount() == 1 && child->object() == m_title->menu() ? 0 : -1;
}

QAccessibleInterface* MenuTitleAccessible::childAt(int, int) const {
    return nullptr;
}

QString MenuTitleAccessible::text(QAccessible::Text type) const {
    return type == QAccessible::Name && m_title ? m_title->text().trimmed() : QString();
}

void MenuTitleAccessible::setText(QAccessible::Text, const QString&) {}

QRect MenuTitleAccessible::rect() const {
    if (!isValid())
        return QRect();
    const QRect place = m_bar->actionGeometry(m_title);
    // actionGeometry is relative to the bar: a title at (40, 0) in a bar at screen (100, 200) is
    // reported at (140, 200), its size unchanged.
    return QRect(m_bar->mapToGlobal(place.topLeft()), place.size());
}

QAccessible::Role MenuTitleAccessible::role() const {
    return QAccessible::MenuItem;
}

QAccessible::State MenuTitleAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.disabled = !m_title->isEnabled();
    state.invisible = !m_title->isVisible() || !m_bar->isVisible();
    state.focusable = true;
    state.hasPopup = m_title->menu() != nullptr;
    // An action cannot hold the keyboard focus itself, so the bar's active action stands for it.
    state.focused = state.hotTracked = m_bar->activeAction() == m_title;
    return state;
}

void* MenuTitleAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters because the result is a void pointer: the action base lies at another
    // address than the object's first base.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

QStringList MenuTitleAccessible::actionNames() const {
    return {showMenuAction()};
}

void MenuTitleAccessible::doAction(const QString& actionName) {
    if (actionName == showMenuAction() && isValid() && m_title->isEnabled())
        m_bar->setActiveAction(m_title);
}

QStringList MenuTitleAccessible::keyBindingsForAction(const QString&) const {
    return {};
}
