#pragma once

#include "PreviewBrowser.h"

#include <QPointF>

#include <memory>
#include <optional>

class PreviewPage;
class QWebEngineView;
class RendererNotice;
class RendererWatch;

// The preview on Qt WebEngine. Showing the page it already shows keeps the reader's place by
// scroll offset, whatever changed in the text: the engine on its own would restore it by the
// element at the top, which an element added above moves away.
class WebPreviewBrowser : public PreviewBrowser {
public:
    explicit WebPreviewBrowser(QWidget* parent);
    ~WebPreviewBrowser() override;

    void showUrl(const QUrl& url) override;
    void sendKey(const QKeyEvent& event) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void embedView();
    void fitView();
    void restorePlace(bool loaded);
    void keepScriptsInCheck(PreviewPage* page);
    // Shows the page, or else the notice that its renderer ended.
    void showPage(bool page);

    // A window of its own, embedded in this widget, so that its OpenGL drawing does not make
    // the window system replace the main window's own window when the first preview appears.
    // This browser alone owns the view and, through it, the view's window.
    std::unique_ptr<QWebEngineView> m_view;
    // The offset to scroll the page to once it has loaded.
    std::optional<QPointF> m_placeToRestore;
    // Set when the page's renderer ended: its last offset no longer describes a page.
    bool m_placeLost = false;
    // The view's window as embedded here, once it is.
    QWidget* m_viewWindow = nullptr;
    RendererNotice* m_notice = nullptr;
    RendererWatch* m_watch = nullptr;
};
