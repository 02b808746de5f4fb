#pragma once

#include <QWebEnginePage>

class QWebEngineNewWindowRequest;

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

private:
    void refusePermission(const QUrl& origin, Feature feature);
    static void openClickedWindowOutside(QWebEngineNewWindowRequest& request);
};
