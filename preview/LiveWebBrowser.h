#pragma once

#include "PreviewBrowser.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <array>
#include <memory>

class QWebEngineView;
class RendererWatch;

// The preview beside the editor on Qt WebEngine. Two views lie one above the other: the copy on
// screen stays in the front one while the next loads in the one behind, which is asked how it
// gets on until it has been drawn at the front one's scroll offset, so that a refresh neither
// flashes an empty page nor jumps. Each view's renderer is watched as the "Viewing" page's is:
// one that keeps silent when its view is given another page is ended.
class LiveWebBrowser : public LivePreviewBrowser {
public:
    LiveWebBrowser(QWidget* parent, const QByteArray& sourceMark);
    ~LiveWebBrowser() override;

    void loadBehind(quint64 copy, const QByteArray& html) override;
    void bringForward() override;
    void dropLoading() override;
    void patchShown(quint64 copy, qint64 element, const QByteArray& html, qint64 shiftFrom,
                    qint64 shift, const QByteArray& outerHtml, qint64 nextMark) override;
    void revealSource(qint64 offset, bool bottom) override;
    void sendKey(const QKeyEvent& event) override;
    void setSourceChosenHandler(std::function<void(qint64)> chosen) override;
    void setProgressHandler(std::function<void(quint64, LoadProgress)> progress) override;
    void setPatchedHandler(std::function<void(quint64, bool)> patched) override;
    void setShownEndedHandler(std::function<void()> ended) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Layer {
        std::unique_ptr<QWebEngineView> view;
        QWidget* container = nullptr;
        RendererWatch* watch = nullptr;
        QUrl copy;                  // the copy it shows or loads
        bool rendererEnded = false; // since the copy was given
    };

    Layer& front() { return m_layers[m_front]; }
    Layer& back() { return m_layers[1 - m_front]; }
    void makeLayer(Layer& layer);
    void showInLayer(Layer& layer, const QUrl& url);
    void letGo(Layer& layer);
    void askHowLoadingGoes();
    void answerHowLoadingGoes(quint64 copy, const QVariant& answer);
    void answerPatched(quint64 copy, bool made);
    void chooseSourceAt(QWebEngineView& view, QPointF point);

    QByteArray m_sourceMark;
    std::array<Layer, 2> m_layers;
    int m_front = 0;
    // The browser is being destroyed: answers from its pages go to no one.
    bool m_ending = false;
    // The copy loading behind, asked how it gets on at each tick; 0 while none loads.
    quint64 m_loading = 0;
    // The renderer of the copy loading behind has been seen running.
    bool m_rendererStarted = false;
    QTimer m_askLoading;
    // Since the question still unanswered was asked, if one is.
    QElapsedTimer m_asked;
    std::function<void(qint64)> m_sourceChosen;
    std::function<void(quint64, LoadProgress)> m_progress;
    std::function<void(quint64, bool)> m_patched;
    std::function<void()> m_shownEnded;
};
