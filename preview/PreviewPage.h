#pragma once

#include <QPointer>
#include <QWebEnginePage>

class QWebEngineNewWindowRequest;
class ScriptDialogs;

// The page that every preview shows its document in, in the preview's own profile (see
// PreviewProfile): what a page may do beyond drawing itself is decided here. It asks the user
// nothing and opens nothing on its own: permission requests (camera, microphone, location,
// notifications, screen sharing, mouse lock) and requests to reach local folders or to handle a
// protocol are refused; a window that a script opens without a click is refused; a link the user
// clicks that asks for a new window opens an http or https address in the desktop's web browser,
// and nothing otherwise. A link clicked in the page itself follows in the page. Downloads are
// refused by the profile.
class PreviewPage : public QWebEnginePage {
    Q_OBJECT

public:
    explicit PreviewPage(QObject* parent = nullptr);

    // Where the page's alert, confirm and prompt show; without a place they are answered at
    // once, as cancelled. The page's question whether to leave it is never asked: the program's
    // own loads always leave it, and the text is safe in the editor.
    void setScriptDialogs(ScriptDialogs* dialogs);

signals:
    // A new document began in the page, before any script of its own ran.
    void documentStarted();

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message,
                          const QString& defaultValue, QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceId) override;

private:
    void refusePermission(const QUrl& origin, Feature feature);
    static void openClickedWindowOutside(QWebEngineNewWindowRequest& request);

    QPointer<ScriptDialogs> m_scriptDialogs;
    // Logged by each new document from a world of its own, unknown to the page's script.
    QString m_documentMark;
};
