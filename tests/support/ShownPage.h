#pragma once

// The page that the preview beside the editor shows, read through the browser engine: for the
// window test programs that link it.

#include "PreviewView.h"

#include <QTest>
#include <QWebEnginePage>

#include <cmath>

// The page of the side preview's copy on screen, else null.
inline QWebEnginePage* shownPage() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QWebEngineView") &&
            widget->objectName() == QLatin1String("LivePreviewShown"))
            return qobject_cast<QWebEnginePage*>(previewPage(widget));
    return nullptr;
}

// The value of `script` run in `page`, or an invalid one when no answer came within `ms`.
inline QVariant evaluate(QWebEnginePage& page, const QString& script, int ms = 5000) {
    auto answer = std::make_shared<std::optional<QVariant>>();
    page.runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, ms))
        return {};
    return answer->value_or(QVariant());
}

// Where paragraph `number`'s top stands in the side preview's view, as a part of the view's
// height; -1 while no page shows.
inline double paragraphTop(int number) {
    QWebEnginePage* page = shownPage();
    if (!page)
        return -1;
    const QVariant top = evaluate(
        *page, QStringLiteral("document.querySelectorAll('p')[%1].getBoundingClientRect().top"
                              " / window.innerHeight")
                   .arg(number - 1));
    return top.isValid() ? top.toDouble() : -1;
}

// Whether paragraph `number` stands a third from the top of the side preview's view, where the
// caret on its line brings it.
inline bool paragraphRevealed(int number) {
    return std::abs(paragraphTop(number) - 1.0 / 3) < 0.02;
}
