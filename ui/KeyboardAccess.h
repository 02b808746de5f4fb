#pragma once

#include <QObject>

class QMainWindow;
class QTabWidget;

// What the main window adds for the keyboard alone: F10 opens the first menu of the menu bar,
// as a tap on Alt starts at its first title, and after every command, dialog and page change the
// keyboard focus is on a visible control of the page shown: the first one that takes the focus
// (the editor on "Editing", the page's browser on "Viewing"); a page tab with the focus is
// framed in the colour of the window's text. Screen readers hear the menu titles without the
// blanks that pad one (MenuTitleAccessible).
class KeyboardAccess : public QObject {
public:
    KeyboardAccess(QMainWindow& window, QTabWidget& pages);

private:
    void openFirstMenu();
    // Puts the focus on the page shown when no visible control of the window holds it, when
    // the tabs hold it after a command (not `always`), or when `always` and it was on the
    // other page.
    void focusShownPage(bool always);

    QMainWindow& m_window;
    QTabWidget& m_pages;
};
