#include "PreviewPane.h"

#include "Failures.h"
#include "PreviewBrowser.h"
#include "PreviewModule.h"

#include <QVBoxLayout>

#include <cstdlib>
#include <unistd.h>

PreviewPane::PreviewPane(QWidget* parent)
    : QWidget(parent), m_moduleFile(PreviewModule::ownFile()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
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
