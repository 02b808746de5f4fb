/*
 * Answers for a previewed page whatever it asks beyond drawing itself. The constructor puts two
 * scripts into each main document and connects the engine's requests to handlers that refuse them
 * or, for a clicked web link, pass them to the desktop. One script logs a random mark, which comes
 * back through the console handler and becomes documentStarted. The script dialogs, once set,
 * listen to that signal, and alert, confirm and prompt go to them.
 */
#include "PreviewPage.h"

#include "PreviewProfile.h"
#include "ScriptDialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUuid>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// Both scripts stay out of subframes, so a framed document that loads later does not count as a
// new document of the page.
QWebEngineScript scriptAtDocumentStart(const QString& name, QWebEngineScript::ScriptWorldId world,
                                       const QString& source) {
    QWebEngineScript script;
    script.setName(name);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(source);
    return script;
}

// The page's window is the preview: its script may not close it. Left to the engine, the
// document would be unloaded at once and show nothing after the call; a browser refuses the call
// with this warning, and the page goes on.
QWebEngineScript keepWindowOpen() {
    // The main world is the one the page's script runs in; a replacement made in another world
    // would not be seen there.
    return scriptAtDocumentStart(
        QStringLiteral("pagequill-keep-window-open"), QWebEngineScript::MainWorld,
        QStringLiteral("window.close = function close() { console.warn("
                       "'Scripts may close only the windows that were opened by them.'); };"));
}

// The engine's question before it leaves a page that asks to be kept, sent as a confirm.
QString leavePageQuestion() {
    // Looked up in the engine's own translation context, so that the text also equals the engine's
    // in a translated program.
    return QCoreApplication::translate("QWebEnginePage",
                                       "Are you sure you want to leave this page? Changes that you "
                                       "made may not be saved.");
}

} // namespace

PreviewPage::PreviewPage(QObject* parent)
    : QWebEnginePage(PreviewProfile::shared(), parent),
      m_documentMark(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    scripts().insert(keepWindowOpen());
    // The mark is hexadecimal digits and hyphens, so it needs no escaping inside the quotes.
    scripts().insert(scriptAtDocumentStart(
        QStringLiteral("pagequill-document-mark"), QWebEngineScript::ApplicationWorld,
        QStringLiteral("console.debug('%1');").arg(m_documentMark)));

    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            &PreviewPage::refusePermission);
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::newWindowRequested, this,
            &PreviewPage::openClickedWindowOutside);
}

void PreviewPage::setScriptDialogs(ScriptDialogs* dialogs) {
    m_scriptDialogs = dialogs;
    connect(this, &PreviewPage::documentStarted, dialogs, &ScriptDialogs::documentStarted);
    // A dialog still open when the renderer ends has no script left to answer.
    connect(this, &QWebEnginePage::renderProcessTerminated, dialogs, &ScriptDialogs::dismiss);
}

void PreviewPage::javaScriptAlert(const QUrl&, const QString& message) {
    if (m_scriptDialogs)
        m_scriptDialogs->alert(message);
}

bool PreviewPage::javaScriptConfirm(const QUrl&, const QString& message) {
    // Must come before the dialogs are tried: without them the answer would be false, and the page
    // would stay.
    if (message == leavePageQuestion())
        return true;
    return m_scriptDialogs && m_scriptDialogs->confirm(message);
}

bool PreviewPage::javaScriptPrompt(const QUrl&, const QString& message, const QString& defaultValue,
                                   QString* result) {
    return m_scriptDialogs && m_scriptDialogs->prompt(message, defaultValue, result);
}

void PreviewPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                           const QString& message, int lineNumber,
                                           const QString& sourceId) {
    // Only a message equal to the whole mark is taken as the signal and kept out of the log.
    if (message == m_documentMark)
        emit documentStarted();
    else
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceId);
}

void PreviewPage::refusePermission(const QUrl& origin, Feature feature) {
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
}

void PreviewPage::openClickedWindowOutside(QWebEngineNewWindowRequest& request) {
    // Left unhandled, the request opens no window in the preview.
    const QUrl url = request.requestedUrl();
    const QString scheme = url.scheme();
    // QUrl keeps schemes in lower case, so a link written HTTPS: matches too.
    if (request.isUserInitiated() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        QDesktopServices::openUrl(url);
}
