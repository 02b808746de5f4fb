#pragma once

#include "CopyPatch.h"
#include "LiveRefreshSchedule.h"
#include "PagePane.h"
#include "SourceMarks.h"

#include <QByteArray>

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <optional>

class LivePreviewBrowser;
class MemoWidget;

// The preview beside the editor: a live copy of the editor's text that follows typing without
// writing any file, and keeps in step with the caret both ways. Nothing of it is made, and it
// watches nothing, until it is first switched on. It comes after the editor by Tab.
class SidePreview : public PagePane {
    Q_OBJECT

public:
    explicit SidePreview(QWidget* parent = nullptr);
    ~SidePreview() override;

    // The editor to follow, and where the document's path comes from (empty while untitled):
    // relative addresses in the page resolve against that path's folder.
    void follow(MemoWidget& editor, std::function<QByteArray()> documentPath);

    // Shows or hides the preview. The first time it is shown it loads the browser module and
    // makes the browser; when the module cannot be loaded this throws a Failure and the preview
    // stays off.
    void setOn(bool on);

    // A document command ended: the document may have a new file (Save as, a page change), and
    // so the copy a new base; the copy is made again only when its text or base differ.
    void documentCommandDone();

    // The browser module to load; by default the program's own.
    void setModuleFile(const QString& file) { m_moduleFile = file; }

protected:
    void showEvent(QShowEvent* event) override;
    bool sendKeyToPage(const QKeyEvent& event) override;

private:
    // A copy of the text, with the change in place that turns the copy on screen into it.
    struct Copy {
        QByteArray text;
        MarkedCopy marked;
        std::optional<CopyPatch> patch;
        // What a fresh load holds around the patched element.
        PatchCheck check;
    };

    void watchEditor();
    void textChanged();
    void refresh();
    void makeCopy(quint64 number, bool patchable);
    void copyMade(quint64 number, Copy copy);
    void carryOut(const LiveRefreshSchedule::Orders& orders);
    void shown();
    // The page on screen is the latest copy of the text: it follows the caret if the caret moved
    // while it was behind.
    void caughtUp();
    LiveRefreshSchedule::Time now() const;
    void caretMoved();
    void revealCaret();
    void placeCaretAt(qint64 offset);
    QByteArray baseHref() const;

    QString m_moduleFile;
    MemoWidget* m_editor = nullptr;
    std::function<QByteArray()> m_documentPath;
    LivePreviewBrowser* m_browser = nullptr;
    // A refresh comes once typing pauses, and at least once a second while it goes on.
    QTimer m_pause;
    QTimer m_longest;
    // The text changed since the last refresh.
    bool m_textChanged = true;
    // The page on screen is the latest copy of the text, so its marks match the caret.
    bool m_inStep = false;
    // The caret moved while the page was behind the text: follow it once the page catches up.
    bool m_revealWhenInStep = false;
    LiveRefreshSchedule m_schedule;
    QElapsedTimer m_clock;
    // Runs out at the schedule's deadline.
    QTimer m_deadline;
    // The text and base of the latest copy asked for: the same again needs no copy. Forgotten
    // when that copy is let go unshown, so that the next refresh makes it again.
    std::optional<QByteArray> m_wantedText;
    QByteArray m_wantedBase;
    // The number of the copy being made, the latest one made, and the one on screen.
    quint64 m_making = 0;
    Copy m_made;
    Copy m_shown;
};
