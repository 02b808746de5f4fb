#pragma once

#include <QObject>

class QWidget;

// Keeps the pop-ups of a dialog from outliving it, however it closes. When the dialog hides, its
// open pop-ups (its lists and menus) close, and the completers of its line edits stop showing
// their lists until the dialog shows again: a file dialog's name box lists the matches of a
// typed path once its folder has been read in the background, which may be after the dialog
// has gone.
class DialogPopupGuard : public QObject {
public:
    // Watches `dialog`, which owns the guard.
    explicit DialogPopupGuard(QWidget& dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closePopups();
    void resumeCompleters();

    QWidget& m_dialog;
};
