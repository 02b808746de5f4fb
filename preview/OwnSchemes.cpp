/*
 * Makes address schemes known to the engine and recognises their addresses.
 */
#include "OwnSchemes.h"

#include <QWebEngineUrlScheme>

void registerOwnScheme(const QByteArray& name) {
    // An unknown name gives a scheme with an empty name, so only the first call registers.
    if (QWebEngineUrlScheme::schemeByName(name).name() == name)
        return;
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool hasScheme(const QUrl& url, const QByteArray& name) {
    return url.scheme() == QLatin1String(name);
}
