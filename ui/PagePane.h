#pragma once

#include <QWidget>

class QKeyEvent;

// A pane that holds a browser's page. The page is drawn in a window of its own, which could take
// the keyboard focus only from the main window: the pane takes the focus for it (by Tab, and
// after commands), shows it by a frame in the colour of the window's text around the page, and
// hands the page the keys a reader scrolls with: the arrows, Page Up and Page Down, Home, End and
// Space. Every other key stays with the window, so that Tab and Ctrl+Tab leave the page.
class PagePane : public QWidget {
    Q_OBJECT

public:
    explicit PagePane(QWidget* parent = nullptr);

    // The width of the frame, and of the margin that keeps room for it around the page.
    static constexpr int kFrameWidth = 2;

protected:
    // Hands a scrolling key to the page, and tells whether there was a page to take it.
    virtual bool sendKeyToPage(const QKeyEvent& event) = 0;

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool scrollPage(QKeyEvent* event);
};
