#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Answers the modal windows that the code under test opens, one after another, each with the
// next of its answers, from a timer of the event loop that window runs, so that no test blocks.
// A window is answered once it shows and has the keyboard, as a user sees it, and not again by
// the next answer.
class ModalAnswers {
public:
    using Answer = std::function<void(QWidget*)>;

    explicit ModalAnswers(std::vector<Answer> answers) : m_answers(std::move(answers)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerNext(); });
        m_timer.start(10);
    }
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    bool allAnswered() const { return m_next == m_answers.size(); }

private:
    void answerNext() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isActiveWindow() || modal == m_lastAnswered || allAnswered())
            return;
        m_lastAnswered = modal;
        m_answers[m_next++](modal);
    }

    std::vector<Answer> m_answers;
    std::size_t m_next = 0;
    // Guarded: a later window may be built where an answered one was destroyed.
    QPointer<QWidget> m_lastAnswered;
    QTimer m_timer;
};

// Runs `action` while `answers` answer the modal windows it opens, and checks that every answer
// was given.
inline void withAnswers(std::vector<ModalAnswers::Answer> answers,
                        const std::function<void()>& action) {
    const ModalAnswers modals(std::move(answers));
    action();
    EXPECT_TRUE(modals.allAnswered()) << "a modal window that was to be answered never showed";
}
