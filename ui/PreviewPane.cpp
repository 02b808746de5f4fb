#include "PreviewPane.h"

#include <QDir>
#include <QFile>
#include <QVBoxLayout>
#include <QWebEngineView>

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
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(QFile::decodeName(path)));
}
