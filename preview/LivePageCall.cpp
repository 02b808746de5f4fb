/*
 * Builds the script text for a page to run: the page scripts, read from the resources once and
 * kept, must form an expression yielding a function, which is applied to the call.
 */
#include "LivePageCall.h"

#include <QFile>
#include <QJsonDocument>

namespace {

const QString& pageScripts() {
    static const QString scripts = [] {
        QFile file(QStringLiteral(":/pagequill/LivePage.js"));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }();
    return scripts;
}

} // namespace

QString livePageCall(const char* function, const QJsonArray& arguments) {
    // For example, "reveal" with 5 and true ends the script in .apply(null, ["reveal",[5,true]]).
    const QJsonArray call{QString::fromLatin1(function), arguments};
    return pageScripts() + QStringLiteral(".apply(null, ") +
           QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)) +
           QStringLiteral(")");
}
