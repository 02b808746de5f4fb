#pragma once

// The preview's web view, observed through Qt's meta-object system alone: the window tests do not
// link the browser engine, which the program loads as a module with its first preview.

#include <QApplication>
#include <QPointF>
#include <QUrl>
#include <QWidget>

// The engine's view that the preview module made, or null before the first preview. It is a
// window of its own, embedded in the "Viewing" page.
inline QWidget* previewWebView() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QWebEngineView"))
            return widget;
    return nullptr;
}

// The page that `view` shows.
inline QObject* previewPage(QWidget* view) {
    for (QObject* child : view->children())
        if (child->inherits("QWebEnginePage"))
            return child;
    return nullptr;
}

inline QUrl previewUrl(QWidget* view) {
    return view->property("url").toUrl();
}

// The title of the page shown: it appears once the engine has read the file.
inline QString previewTitle(QWidget* view) {
    return view->property("title").toString();
}

// The page's scroll offset, as the engine last reported it.
inline QPointF previewScrollPosition(QWidget* view) {
    return previewPage(view)->property("scrollPosition").toPointF();
}

// A page several screens tall whose paragraphs hold their numbers.
inline QByteArray tallPage() {
    QByteArray page = "<html><head><title>tall</title></head><body>\r\n";
    for (int paragraph = 1; paragraph <= 150; ++paragraph)
        page += "<p>Paragraph " + QByteArray::number(paragraph) + "</p>\r\n";
    return page + "</body></html>";
}
