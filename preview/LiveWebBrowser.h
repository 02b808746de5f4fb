#pragma once

#include "PreviewBrowser.h"

#include <QPointF>
#include <QUrl>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>

class QWebEngineView;

// The preview beside the editor on Qt WebEngine. Two views lie one above the other: the copy on
// screen stays in the front one while the next loads in the one behind, which comes to the front
// only once it has been drawn at the front one's scroll offset, so that a refresh neither
// flashes an empty page nor jumps.
class LiveWebBrowser : public LivePreviewBrowser {
public:
    LiveWebBrowser(QWidget* parent, const QByteArray& sourceMark);
    ~LiveWebBrowser() override;

    void showHtml(const QByteArray& html) override;
    void patchShown(qint64 element, const QByteArray& html, qint64 shiftFrom, qint64 shift,
                    std::function<void(bool)> done) override;
    void revealSource(qint64 offset) override;
    void setSourceChosenHandler(std::function<void(qint64)> chosen) override;
    void setShownHandler(std::function<void()> shown) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Layer {
        std::unique_ptr<QWebEngineView> view;
        QWidget* container = nullptr;
        QUrl copy;                  // the copy it shows or loads
        bool rendererEnded = false; // since the copy was given
    };

    Layer& front() { return m_layers[m_front]; }
    Layer& back() { return m_layers[1 - m_front]; }
    void makeLayer(Layer& layer);
    void load(const QByteArray& html);
    void placeLoaded(Layer& layer);
    void bringForwardOnceDrawn(int polls);
    bool drawnAt(const QVariant& placed);
    void answerPatch(bool made);
    void bringForward();
    void chooseSourceAt(QWebEngineView& view, QPointF point);

    QByteArray m_sourceMark;
    std::array<Layer, 2> m_layers;
    int m_front = 0;
    // The browser is being destroyed: answers from its pages go to no one.
    bool m_ending = false;
    bool m_loading = false;
    std::optional<QByteArray> m_waiting;
    std::function<void(qint64)> m_sourceChosen;
    std::function<void()> m_shown;
    // Told whether the change in place asked for was made.
    std::function<void(bool)> m_patchDone;
};
