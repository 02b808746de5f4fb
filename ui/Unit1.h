#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutQualmoor;
}

class QLabel;

// The About box: the author's particulars and two links to the maker's web sites. A fixed
// dialog whose whole window, frame included, opens centred on the desktop the first time and
// later where it was left. OK, Escape and the close box close it; Tab reaches the links, which
// open with Enter or Space as with a click.
class TAboutQualmoor : public QDialog {
    Q_OBJECT

public:
    explicit TAboutQualmoor(QWidget* parent = nullptr);
    ~TAboutQualmoor() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setUpLooks();
    void centreOnDesktop();
    void keepCentredWhileFirstShown();
    // Runs the link's click handler; false for a widget that is no link.
    bool clickLink(QObject* link);
    // A link holding the focus is drawn in the colours of a selection.
    void markFocus(QLabel* link, bool focused);
    void Label1Click();
    void Label2Click();
    void Button1Click();

    std::unique_ptr<Ui::TAboutQualmoor> ui;
    // The outer size the box was last centred by: its client area until the window has a
    // frame, then its frame.
    QSize m_centredSize;
    bool m_firstShowingOver = false;
};
