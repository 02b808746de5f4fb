#pragma once

#include "TextSearch.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class MemoWidget;
class QCheckBox;
class QLabel;
class AccessibleLineEdit;
class QPushButton;
class QToolButton;

// The find bar under the editor: a search field with its options (match case, whole words,
// regular expression), the count of matches, previous and next, and, for Replace, a second field
// with Replace, Replace all and In selection. Typing finds from where the search began, every
// match on the rows shown is outlined, and the count reads the editor's text in place a few
// milliseconds at a time between the window's other work, so that a large page never holds the
// window.
class FindBar : public QWidget {
    Q_OBJECT

public:
    explicit FindBar(QWidget* parent = nullptr);
    ~FindBar() override;

    // The editor searched; the bar stays hidden until first opened.
    void attach(MemoWidget& editor);

    // "Find…": shows the bar without the replace row, the search text taken from a selection
    // on one line, and puts the focus in the search field.
    void openFind();
    // "Replace…": the same with the replace row.
    void openReplace();
    // "Find next", "Find previous": the match after the selection, or before it, going round
    // the end of the text; with no search text, the bar opens.
    void findNext();
    void findPrevious();
    // Hides the bar and gives the focus back to the editor, at the text found.
    void close();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void open(bool withReplace);
    void searchChanged();
    // Shows the bar closed with its search kept, for Find next and Find previous.
    void showAgain();
    void findFrom(qint64 from, bool forward);
    void replaceOne();
    void replaceAll();
    // The compiled search, or nothing when the field is empty or the expression invalid.
    const TextSearch* search() const;
    void selectMatch(const TextMatch& match);
    bool selectionIsMatch() const;
    void setNote(const QString& note);
    // Counts the matches anew once the events at hand have run, or after a pause for a large
    // text; meanwhile the count shows "…" and a count under way stops.
    void scheduleRecount();
    void recount();
    // Counts on for a slice of time, and shows the count once done.
    void countOn();
    void showCount(MatchCount counted, bool selectionIsMatch);
    void outlineRowsShown();
    // Gives the outlines a colour that shows on the editor's background.
    void recolourOutlines();
    void clearOutlines();

    MemoWidget* m_editor = nullptr;
    AccessibleLineEdit* m_field = nullptr;
    QToolButton* m_matchCase = nullptr;
    QToolButton* m_wholeWords = nullptr;
    QToolButton* m_regularExpression = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_note = nullptr;
    QWidget* m_replaceRow = nullptr;
    AccessibleLineEdit* m_replaceField = nullptr;
    QCheckBox* m_inSelection = nullptr;

    std::shared_ptr<const TextSearch> m_search;
    // Where typing in the field searches from: the selection's start when the bar opened, then
    // the start of each match found.
    qint64 m_origin = 0;
    // The stretch of text whose outlines the bar last set.
    qint64 m_outlinedFrom = 0;
    qint64 m_outlinedTo = 0;
    QTimer m_recount;
    // The count under way, if one is, with the search it counts and whether the selection was
    // a match when it began; it goes on at each turn of this timer.
    struct Counting;
    std::unique_ptr<Counting> m_counting;
    QTimer m_countOn;
};
