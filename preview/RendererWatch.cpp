#include "RendererWatch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineScript>

#include <csignal>

namespace {

// How long a renderer may take to answer before it is ended. A renderer at work answers within
// a few milliseconds; ending one that was merely slow costs only a fresh start of the page.
constexpr int kAnswerLimitMs = 500;

} // namespace

RendererWatch::RendererWatch(QWebEnginePage* page) : QObject(page), m_page(page) {
    m_answerLimit.setSingleShot(true);
    m_answerLimit.setInterval(kAnswerLimitMs);
    connect(&m_answerLimit, &QTimer::timeout, this, &RendererWatch::replaceSilentRenderer);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &RendererWatch::rendererEnded);
    connect(page, &QWebEnginePage::loadFinished, this, [this] { m_loading = false; });
}

void RendererWatch::load(const std::function<void()>& navigate) {
    emit loading();
    m_navigate = navigate;
    m_loading = true;
    m_reloaded = false;
    m_askedRenderer = m_page->renderProcessPid();
    const quint64 question = ++m_question;
    m_navigate();
    if (m_askedRenderer <= 0 || m_askedRenderer == QCoreApplication::applicationPid())
        return; // no renderer yet, or none of its own that could be ended
    // Asked in a world of its own, so that nothing of the page's script can answer for it. A
    // renderer that is answering reaches the question before the new document.
    QPointer<RendererWatch> watch(this);
    m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                          [watch, question](const QVariant& answer) {
                              if (watch && answer.isValid() && question == watch->m_question)
                                  watch->m_answerLimit.stop();
                          });
    m_answerLimit.start();
}

QString RendererWatch::endedMessage(QWebEnginePage::RenderProcessTerminationStatus status,
                                    int exitCode) {
    QString what;
    switch (status) {
    case QWebEnginePage::CrashedTerminationStatus:
        what = tr("The page stopped: the process that showed it crashed, most often because the "
                  "page's script used more memory than a page may have.");
        break;
    case QWebEnginePage::KilledTerminationStatus:
        what = tr("The page stopped: the process that showed it was ended from outside the "
                  "program (signal %1), for example by the system when memory ran short.")
                   .arg(exitCode);
        break;
    default:
        what = tr("The page stopped: the process that showed it ended unexpectedly (exit code %1).")
                   .arg(exitCode);
    }
    return what + QStringLiteral("\n\n") + tr("The next page change shows the page again.");
}

void RendererWatch::replaceSilentRenderer() {
    // Only the renderer asked, should it still be the page's: a new one owes no answer.
    if (m_page->renderProcessPid() == m_askedRenderer)
        ::kill(static_cast<pid_t>(m_askedRenderer), SIGKILL);
}

// The engine starts a fresh renderer for the next document only once it has seen the old one
// end, so the load runs again from here.
void RendererWatch::rendererEnded(QWebEnginePage::RenderProcessTerminationStatus status,
                                  int exitCode) {
    m_answerLimit.stop();
    if (m_loading && !m_reloaded) {
        m_reloaded = true;
        m_navigate();
        return;
    }
    m_loading = false;
    emit ended(endedMessage(status, exitCode));
}
