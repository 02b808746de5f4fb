#include "PreviewPage.h"

PreviewPage::PreviewPage(QObject* parent) : QWebEnginePage(parent) {}
