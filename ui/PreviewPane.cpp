#include "PreviewPane.h"

#include "Failures.h"
#include "PreviewBrowser.h"
#include "PreviewModule.h"

#include <QLayout>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <unistd.h>

namespace {

// Long enough for the window to paint what a document changed before the engine loads.
constexpr std::chrono::milliseconds kPreparationDelay{50};

} // namespace

PreviewPane::PreviewPane(QWidget* parent)
    : PagePane(parent), m_moduleFile(PreviewModule::ownFile()), m_preparation(new QTimer(this)) {
    setAccessibleName(tr("Viewing"));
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

bool PreviewPane::sendKeyToPage(const QKeyEvent& event) {
    if (!m_browser)
        return false;
    m_browser->sendKey(event);
    return true;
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
