#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The script dialogs of one page (alert, confirm and prompt), shown as a bar above the page
// instead of as windows of their own. A dialog holds the page's script until it is answered, as
// in any browser, but never the program: the menus, the page change and closing the program go
// on while one is up. Leaving the page's document dismisses its dialog, answered as cancelled, and
// a page that shows dialog after dialog is offered to be stopped.
//
// The engine wants the answer before its call returns, so each dialog waits in an event loop of
// its own. A page must therefore not be deleted while one of its dialogs is up (delete it once
// the program's event loop has ended): the engine still delivers the answer when the call returns.
class ScriptDialogs : public QFrame {
    Q_OBJECT

public:
    explicit ScriptDialogs(QWidget* parent = nullptr);
    ~ScriptDialogs() override;

    // Shows the page's alert with `message` and returns once it is closed or dismissed.
    void alert(const QString& message);

    // Asks the page's question `message`; true when the reader chose OK.
    bool confirm(const QString& message);

    // Asks the page's question `message` for a text that starts as `defaultText`; true with the
    // text in `answer` when the reader chose OK.
    bool prompt(const QString& message, const QString& defaultText, QString* answer);

    // The page is being sent to another document: its open dialog is dismissed, and any dialog
    // that its old document asks for until the new one starts is answered at once, as cancelled,
    // so that the old document cannot hold the new one up.
    void leaveDocument();

    // A new document of the page began: it may show dialogs, counted afresh.
    void documentStarted();

    // Dismisses the open dialog, if any, as cancelled.
    void dismiss();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Request;

    bool ask(Request& request);
    bool mayShow();
    void present(const Request& request);
    void finish(Request& request, bool accepted);
    bool focusIsOnPage() const;

    QLabel* m_message;
    QLineEdit* m_input;
    QCheckBox* m_stop;
    QPushButton* m_cancel;
    // The dialog on show, whose call waits for it.
    Request* m_shown = nullptr;
    // Where the keyboard focus was when the dialog on show took it.
    QPointer<QWidget> m_focusBefore;
    // The document's dialogs that followed each other closely, and when the last one ended.
    int m_closeRun = 0;
    QElapsedTimer m_lastEnded;
    // Set while the page is between documents, and once the reader stopped its dialogs.
    bool m_leaving = false;
    bool m_stopped = false;
};
