#include "ScriptDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A dialog that comes within this time of the end of the one before it follows it closely; the
// third of such a run is offered to stop the page's dialogs.
constexpr qint64 kCloseFollowMs = 3000;
constexpr int kRunBeforeStopOffer = 3;
// A long message scrolls within this height rather than pushing the page away.
constexpr int kMessageMaxHeight = 160;

} // namespace

struct ScriptDialogs::Request {
    enum class Kind { Alert, Confirm, Prompt };
    Request(Kind kind, const QString& message, const QString& text = {})
        : kind(kind), message(message), text(text) {}
    Kind kind;
    QString message;
    QString text;
    bool accepted = false;
    bool answered = false;
    QEventLoop loop;
};

ScriptDialogs::ScriptDialogs(QWidget* parent)
    : QFrame(parent), m_message(new QLabel), m_input(new QLineEdit),
      m_stop(new QCheckBox(tr("Stop this page from showing more dialogs"))),
      m_cancel(new QPushButton(tr("Cancel"))) {
    setObjectName(QStringLiteral("ScriptDialog"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    hide();

    auto* heading = new QLabel(tr("The page says:"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    m_message->setObjectName(QStringLiteral("ScriptDialogMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* messageArea = new QScrollArea;
    messageArea->setWidget(m_message);
    messageArea->setWidgetResizable(true);
    messageArea->setFrameShape(QFrame::NoFrame);
    messageArea->setBackgroundRole(QPalette::AlternateBase);
    messageArea->setMaximumHeight(kMessageMaxHeight);
    messageArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    messageArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_input->setObjectName(QStringLiteral("ScriptDialogInput"));
    m_stop->setObjectName(QStringLiteral("ScriptDialogStop"));
    auto* ok = new QPushButton(tr("OK"));
    ok->setObjectName(QStringLiteral("ScriptDialogOk"));
    m_cancel->setObjectName(QStringLiteral("ScriptDialogCancel"));
    setFocusProxy(ok);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_stop);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(messageArea);
    layout->addWidget(m_input);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, [this] {
        if (m_shown)
            finish(*m_shown, true);
    });
    connect(m_cancel, &QPushButton::clicked, this, &ScriptDialogs::dismiss);
}

// The program may end with a dialog's call still waiting: its loop ends and answers it.
ScriptDialogs::~ScriptDialogs() {
    dismiss();
}

void ScriptDialogs::alert(const QString& message) {
    Request request(Request::Kind::Alert, message);
    ask(request);
}

bool ScriptDialogs::confirm(const QString& message) {
    Request request(Request::Kind::Confirm, message);
    return ask(request);
}

bool ScriptDialogs::prompt(const QString& message, const QString& defaultText, QString* answer) {
    Request request(Request::Kind::Prompt, message, defaultText);
    const bool accepted = ask(request);
    if (accepted)
        *answer = request.text;
    return accepted;
}

void ScriptDialogs::leaveDocument() {
    m_leaving = true;
    dismiss();
}

void ScriptDialogs::documentStarted() {
    m_leaving = false;
    m_stopped = false;
    m_closeRun = 0;
    m_lastEnded.invalidate();
}

void ScriptDialogs::dismiss() {
    if (m_shown)
        finish(*m_shown, false);
}

void ScriptDialogs::keyPressEvent(QKeyEvent* event) {
    if (!m_shown)
        return QFrame::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finish(*m_shown, true);
        break;
    case Qt::Key_Escape:
        finish(*m_shown, m_shown->kind == Request::Kind::Alert);
        break;
    default:
        QFrame::keyPressEvent(event);
    }
}

// Shows `request` and waits until it is answered or dismissed; true when accepted.
bool ScriptDialogs::ask(Request& request) {
    if (!mayShow())
        return false;
    dismiss(); // a page has one dialog at a time: one still on show belongs to a page gone by
    m_shown = &request;
    present(request);
    request.loop.exec();
    // The loop also ends without an answer when the program ends.
    if (!request.answered)
        finish(request, false);
    return request.accepted;
}

// Whether the page's document may show a dialog now; counts the run it belongs to.
bool ScriptDialogs::mayShow() {
    if (m_leaving || m_stopped)
        return false;
    const bool followsClosely = m_lastEnded.isValid() && m_lastEnded.elapsed() < kCloseFollowMs;
    m_closeRun = followsClosely ? m_closeRun + 1 : 1;
    return true;
}

void ScriptDialogs::present(const Request& request) {
    m_message->setText(request.message);
    m_input->setVisible(request.kind == Request::Kind::Prompt);
    m_input->setText(request.text);
    m_cancel->setVisible(request.kind != Request::Kind::Alert);
    m_stop->setChecked(false);
    m_stop->setVisible(m_closeRun >= kRunBeforeStopOffer);
    const bool takeFocus = focusIsOnPage();
    show();
    if (takeFocus) {
        m_focusBefore = QApplication::focusWidget();
        if (request.kind == Request::Kind::Prompt) {
            m_input->setFocus();
            m_input->selectAll();
        } else {
            setFocus();
        }
    }
}

void ScriptDialogs::finish(Request& request, bool accepted) {
    request.accepted = accepted;
    request.answered = true;
    request.text = m_input->text();
    request.loop.quit();
    if (m_shown != &request)
        return;
    m_shown = nullptr;
    if (m_stop->isVisible() && m_stop->isChecked())
        m_stopped = true;
    m_lastEnded.start();
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    if (hadFocus && m_focusBefore)
        m_focusBefore->setFocus();
    m_focusBefore.clear();
}

// A dialog takes the keyboard only from the page it belongs to, never from the editor.
bool ScriptDialogs::focusIsOnPage() const {
    const QWidget* focus = QApplication::focusWidget();
    return !focus || parentWidget()->isAncestorOf(focus) || focus->window() != window();
}
