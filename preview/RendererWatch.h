#pragma once

#include <QObject>
#include <QTimer>
#include <QWebEnginePage>

#include <functional>

// Keeps a page's renderer (the engine's process that runs the page and its scripts) from holding
// up the next document. Each load asks the renderer that holds the last document for a sign of
// life; one that does not answer within a short time (a script in an endless loop, one eating
// memory, a renderer that is dying) is ended, and the load runs again in a fresh renderer.
// Nothing ever waits for a renderer. A renderer that ends on its own is reported in the program's
// words.
class RendererWatch : public QObject {
    Q_OBJECT

public:
    // Watches the renderer of `page`, which owns the watch.
    explicit RendererWatch(QWebEnginePage* page);

    // Runs `navigate`, which sends the page to a new document, and runs it again in a fresh
    // renderer when the old one does not answer in time or ends before the document is in.
    void load(const std::function<void()>& navigate);

    // What the reader is told when a renderer ended on its own with `status` and `exitCode`.
    static QString endedMessage(QWebEnginePage::RenderProcessTerminationStatus status,
                                int exitCode);

signals:
    // A new document was asked for: whatever the old one shows or asks is over.
    void loading();

    // The page's renderer ended on its own, outside a load; `why` tells the reader what
    // happened and that the next page change shows the page again.
    void ended(const QString& why);

private:
    void replaceSilentRenderer();
    void rendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);

    QWebEnginePage* m_page;
    std::function<void()> m_navigate;
    // Runs out when the renderer asked for a sign of life has not answered.
    QTimer m_answerLimit;
    qint64 m_askedRenderer = 0;
    // Tells the answer to the latest question from late answers to earlier ones.
    quint64 m_question = 0;
    // Set from a load until its document has loaded, and once that load was run again.
    bool m_loading = false;
    bool m_reloaded = false;
};
