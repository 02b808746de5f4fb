#pragma once

#include "MarkupCheck.h"

#include <QObject>
#include <QString>

#include <vector>

class MemoWidget;
class QLabel;

// The markup check's findings in the editor: a squiggle under each problem (red for an error,
// amber for a warning, in shades that show on the editor's background), the problem's message
// as the mouse's tooltip, and a one-line bar under the editor that names the problem the caret
// stands in, or how many there are. The squiggles move with the text as it is edited until the
// next findings replace them.
class MarkupProblemMarks : public QObject {
    Q_OBJECT

public:
    // The bar is made hidden, for the window to place under the editor.
    explicit MarkupProblemMarks(MemoWidget& editor);

    QLabel& bar() const { return *m_bar; }

    // Marks `result`'s problems in place of the ones before, and shows the bar.
    void show(const MarkupCheckResult& result);
    // Takes every mark away and hides the bar.
    void clear();

    // Moves the caret to the start of the next problem after it, or of the one before it, round
    // past the end of the text; nothing happens where there is no problem.
    void goToNext();
    void goToPrevious();

    // The bar's text: "3 of 12 problems — message" with the caret in a problem, else the count.
    QString barText() const;

private:
    void recolour();
    // The problem under `position`, as an index into m_problems, or -1.
    int problemAt(qint64 position) const;
    // Where each marked problem starts now, in text order, with its index.
    std::vector<std::pair<qint64, int>> problemStarts() const;
    void showTooltip(int position, int x, int y);
    void updateBar();

    MemoWidget& m_editor;
    QLabel* m_bar;
    std::vector<MarkupProblem> m_problems;
    bool m_tooLarge = false;
    bool m_shown = false;
};
