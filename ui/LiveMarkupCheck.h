#pragma once

#include "MarkupCheck.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class MarkupProblemMarks;
class MemoWidget;
class QLabel;

// View > "Check markup": while on, the document is checked a short pause after the last
// change, on a thread of its own, and the findings are marked in the editor. A change cancels
// the check under way, and findings for a text that has changed since are dropped. Off, no
// check runs and no mark stays.
class LiveMarkupCheck : public QObject {
    Q_OBJECT

public:
    using Checker =
        std::function<MarkupCheckResult(QByteArrayView, const QString&, const std::atomic_bool*)>;

    // `documentPath` gives the document's file, against whose folder links resolve; `checker`
    // finds the problems, checkMarkup when none is given.
    LiveMarkupCheck(MemoWidget& editor, std::function<QString()> documentPath,
                    Checker checker = {});
    ~LiveMarkupCheck() override;

    bool isOn() const { return m_on; }
    void setOn(bool on);

    // A document command (Open, New, Save as ...) has ended. When the document's file is another
    // one now, its local links resolve against another folder: the text is checked again.
    void documentCommandDone();

    // The bar under the editor that names the problem at the caret.
    QLabel& bar() const;
    MarkupProblemMarks& marks() const { return *m_marks; }

    // How long after the last change the check starts.
    static constexpr int kPauseMilliseconds = 300;

signals:
    // Findings for the text as it stands are marked.
    void marked();

private:
    void textChanged();
    void startCheck();
    void finished(quint64 generation, const MarkupCheckResult& result);
    void cancelRunning();

    MemoWidget& m_editor;
    std::function<QString()> m_documentPath;
    QString m_checkedPath; // the document's file when the latest check started
    Checker m_checker;
    MarkupProblemMarks* m_marks;
    QTimer m_pause;
    bool m_on = false;
    // Counts the texts checked: findings carry the count of the text they were made for.
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic_bool> m_cancelRunning;
};
