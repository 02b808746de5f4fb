#include "NoticeBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

NoticeBar::NoticeBar(const QString& objectName, QWidget* parent)
    : QFrame(parent), m_message(new QLabel(this)), m_layout(new QHBoxLayout(this)) {
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    // One row tall, whatever room the page leaves: the editor below takes the rest.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_message->setForegroundRole(QPalette::ToolTipText);
    m_message->setTextFormat(Qt::PlainText);
    // The message takes the room the buttons leave, however narrow the window.
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_layout->setContentsMargins(6, 3, 6, 3);
    m_layout->addWidget(m_message, 1);
    m_message->installEventFilter(this);
    hide();
}

QPushButton* NoticeBar::addButton(const QString& text, const QString& objectName,
                                  std::function<void()> action) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
        hide();
        action();
    });
    m_layout->addWidget(button);
    return button;
}

void NoticeBar::showMessage(const QString& message, const QString& brief) {
    m_fullMessage = message;
    m_shown = brief.isEmpty() ? message : brief;
    m_message->setToolTip(message);
    show();
    fitMessage();
}

QString NoticeBar::message() const {
    return m_fullMessage;
}

bool NoticeBar::eventFilter(QObject* watched, QEvent* event) {
    // The message's room changes with the bar's width and with the buttons shown beside it.
    if (watched == m_message && event->type() == QEvent::Resize)
        fitMessage();
    return QFrame::eventFilter(watched, event);
}

void NoticeBar::fitMessage() {
    m_message->setText(
        m_message->fontMetrics().elidedText(m_shown, Qt::ElideMiddle, m_message->width()));
}
