#pragma once

#include <QFrame>

#include <functional>

class QHBoxLayout;
class QLabel;

// A bar above the editor that tells the user something about the document without stopping
// them, with buttons for what they may do about it. It starts hidden.
class NoticeBar : public QFrame {
    Q_OBJECT

public:
    explicit NoticeBar(const QString& objectName, QWidget* parent = nullptr);

    // Adds a button named `objectName` that runs `action` and then hides the bar.
    void addButton(const QString& text, const QString& objectName, std::function<void()> action);

    // Shows the bar with `message`.
    void showMessage(const QString& message);

    QString message() const;

private:
    QLabel* m_message;
    QHBoxLayout* m_layout;
};
