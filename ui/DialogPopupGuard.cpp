#include "DialogPopupGuard.h"

#include <QApplication>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>

namespace {

// Whether `popup` belongs to `dialog`: one of its widgets holds it, or, for a completer's list,
// which has no parent, takes its keys.
bool belongsTo(const QWidget* popup, const QWidget& dialog) {
    for (const QWidget* owner : {popup->parentWidget(), popup->focusProxy()})
        for (; owner; owner = owner->parentWidget())
            if (owner == &dialog)
                return true;
    return false;
}

} // namespace

DialogPopupGuard::DialogPopupGuard(QWidget& dialog) : QObject(&dialog), m_dialog(dialog) {
    dialog.installEventFilter(this);
}

bool DialogPopupGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_dialog && event->type() == QEvent::Hide)
        closePopups();
    else if (watched == &m_dialog && event->type() == QEvent::Show)
        resumeCompleters();
    return QObject::eventFilter(watched, event);
}

void DialogPopupGuard::closePopups() {
    // A completer without its line edit hides its list and shows none until it has one again.
    for (QLineEdit* edit : m_dialog.findChildren<QLineEdit*>())
        if (QCompleter* completer = edit->completer())
            completer->setWidget(nullptr);
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!belongsTo(popup, m_dialog))
            break;
        popup->close();
    }
}

void DialogPopupGuard::resumeCompleters() {
    for (QLineEdit* edit : m_dialog.findChildren<QLineEdit*>())
        if (QCompleter* completer = edit->completer())
            completer->setWidget(edit);
}
