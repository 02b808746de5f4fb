#pragma once

#include "NoticeBar.h"
#include "RecoveryFolder.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

// The bar below the pages that offers kept text back, or tells why text is not
// being kept. It never takes the keyboard from the editor.
class RecoveryBar : public NoticeBar {
    Q_OBJECT

public:
    explicit RecoveryBar(QWidget* parent = nullptr);

    // "Unsaved text from <time> of <document> was kept", with Open, Show all and Discard; the
    // bar shows "Unsaved text of <document's name> was kept", the whole message in its tooltip.
    void offer(const recovery::Copy& copy);
    // A notice with a Close button alone.
    void tell(const QString& notice);

signals:
    void openChosen();
    void showAllChosen();
    void discardChosen();

private:
    // Shows the bar with `message`, or `brief` in its place, and the buttons for it.
    void showWith(const QString& message, const QString& brief, bool offering);

    QPushButton* m_open;
    QPushButton* m_showAll;
    QPushButton* m_discard;
    QPushButton* m_close;
};

// File > "Recover text…": every kept copy with its time, document and first line, and a line
// for each file of the recovery folder that cannot be read. Open opens the chosen copy.
class RecoverTextDialog : public QDialog {
    Q_OBJECT

public:
    RecoverTextDialog(const QList<recovery::Copy>& copies, QWidget* parent);

    // The copy chosen with Open, empty when none was.
    QByteArray chosenFile() const { return m_chosen; }

signals:
    // Discard removes the chosen copy.
    void discardChosen(const QByteArray& file);

private:
    QTreeWidget* m_list;
    QByteArray m_chosen;
};

// "<time> of <document>": when the copy was kept and the path of its document, "untitled" for
// an untitled one.
QString copyTime(const recovery::Copy& copy);
QString copyDocument(const recovery::Copy& copy);
