#pragma once

// The page that the preview beside the editor shows, read through the browser engine: for the
// window test programs that link it.

#include "PreviewView.h"

#include <QTest>
#include <QWebEnginePage>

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
