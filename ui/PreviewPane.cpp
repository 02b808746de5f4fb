#include "PreviewPane.h"

#include "Failures.h"
#include "PreviewBrowser.h"
#include "PreviewModule.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <unistd.h>

namespace {

// Long enough for the window to paint what a document changed before the engine loads.
constexpr std::chrono::milliseconds kPreparationDelay{50};

bool scrollsPage(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
        return (event.modifiers() & ~Qt::ShiftModifier & ~Qt::KeypadModifier) == 0;
    default:
        return false;
    }
}

} // namespace

PreviewPane::PreviewPane(QWidget* parent)
    : QWidget(parent), m_moduleFile(PreviewModule::ownFile()), m_preparation(new QTimer(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
    m_preparation->setObjectName(QStringLiteral("PreviewPreparation"));
    m_preparation->setSingleShot(true);
    m_preparation->setInterval(kPreparationDelay);
    connect(m_preparation, &QTimer::timeout, this, &PreviewPane::prepare);
}

void PreviewPane::showFile(const QByteArray& path) {
    const QUrl url = fileUrl(path);
    browser().showUrl(url);
}

void PreviewPane::prepare() {
    try {
        browser();
    } catch (const Failure&) {
        // The next showFile tries again and reports why the preview cannot start.
    }
}

void PreviewPane::prepareWhenIdle() {
    m_preparation->start();
}

void PreviewPane::keyPressEvent(QKeyEvent* event) {
    if (!scrollPage(event))
        QWidget::keyPressEvent(event);
}

void PreviewPane::keyReleaseEvent(QKeyEvent* event) {
    if (!scrollPage(event))
        QWidget::keyReleaseEvent(event);
}

bool PreviewPane::scrollPage(QKeyEvent* event) {
    QObject* target = scrollsPage(*event) ? pageKeyTarget() : nullptr;
    if (!target)
        return false;
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                   event->isAutoRepeat(), event->count());
    QCoreApplication::sendEvent(target, &copy);
    return true;
}

QObject* PreviewPane::pageKeyTarget() const {
    const QWindow* mainWindow = window()->windowHandle();
    const QRect area(mapTo(window(), QPoint(0, 0)), size());
    for (QWidget* view : QApplication::topLevelWidgets()) {
        const QWindow* own = view->windowHandle();
        if (own && own->parent() == mainWindow && own->isVisible() &&
            area.contains(own->geometry()))
            return view->focusProxy() ? view->focusProxy() : view;
    }
    return nullptr;
}

PreviewBrowser& PreviewPane::browser() {
    if (!m_browser) {
        m_browser = PreviewModule::createBrowser(m_moduleFile, this);
        layout()->addWidget(m_browser);
    }
    return *m_browser;
}

QUrl PreviewPane::fileUrl(const QByteArray& path) {
    // Built from the path's bytes, so that a name that is not UTF-8 still names its own file.
    QByteArray absolute = path;
    if (!path.startsWith('/')) {
        char* folder = ::getcwd(nullptr, 0);
        absolute = QByteArray(folder ? folder : "") + '/' + path;
        ::free(folder);
    }
    return QUrl::fromEncoded("file://" + absolute.toPercentEncoding("/"), QUrl::StrictMode);
}
