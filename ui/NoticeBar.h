#pragma once

#include <QFrame>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;

// A bar above the editor that tells the user something about the document without stopping
// them, with buttons for what they may do about it, all on one row: a message too long for the
// room left is shortened in the middle, whole in its tooltip. It starts hidden.
class NoticeBar : public QFrame {
    Q_OBJECT

public:
    explicit NoticeBar(const QString& objectName, QWidget* parent = nullptr);

    // Adds a button named `objectName` that hides the bar and then runs `action`.
    QPushButton* addButton(const QString& text, const QString& objectName,
                           std::function<void()> action);

    // Shows the bar with `message`, or with `brief` in its place when given: what is shown is
    // shortened to fit, and the whole message is in the tooltip.
    void showMessage(const QString& message, const QString& brief = {});

    QString message() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitMessage();

    QString m_fullMessage;
    QString m_shown;
    QLabel* m_message;
    QHBoxLayout* m_layout;
};
