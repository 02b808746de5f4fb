#pragma once

#include <QWebEnginePage>

// The page that every preview shows its document in: what a page may do beyond drawing itself
// is decided here.
class PreviewPage : public QWebEnginePage {
    Q_OBJECT

public:
    explicit PreviewPage(QObject* parent = nullptr);
};
