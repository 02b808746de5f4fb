#include "PreviewPane.h"

#include <QVBoxLayout>
#include <QWebEngineView>

#include <cstdlib>
#include <unistd.h>

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void PreviewPane::showFile(const QByteArray& path) {
    if (!m_view) {
        m_view = new QWebEngineView(this);
        layout()->addWidget(m_view);
    }
    m_shownUrl = fileUrl(path);
    m_view->setUrl(m_shownUrl);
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
