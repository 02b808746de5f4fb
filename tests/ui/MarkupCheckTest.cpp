// View > "Check markup": the problems squiggled under their exact bytes after a pause in the
// typing, their messages in the tooltip and the bar under the editor, F8 and Shift+F8 from one
// to the next, findings for an older text dropped, and no mark left once the check is off.
// And the end tags typed after "</" while the editor reads the markup.

#include "FileHelpers.h"
#include "LiveMarkupCheck.h"
#include "MainWindowFixture.h"
#include "MarkupProblemMarks.h"
#include "WindowAnswers.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>
#include <QVBoxLayout>

#include <mutex>

namespace {

using Sci = QsciScintillaBase;

// Errors and warnings have an indicator number each, so their runs can be read apart. The numbers
// have to agree with those the marks are drawn with, or runsOf finds nothing.
constexpr unsigned long kErrorIndicator = Sci::INDIC_CONTAINER + 13;
constexpr unsigned long kWarningIndicator = Sci::INDIC_CONTAINER + 14;

// The runs of `indicator` in the editor, as [begin, end) byte ranges.
std::vector<std::pair<long, long>> runsOf(MemoWidget& editor, unsigned long indicator) {
    std::vector<std::pair<long, long>> runs;
    const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
    for (long at = 0; at < length;) {
        // Scintilla gives the end of the stretch around the position, whether the indicator is set
        // there or not. The loop thus steps over marked and unmarked stretches in turn: for "ab
        // ERR" it goes from 0 to 3 with value 0, then from 3 to 6 with the indicator set, and
        // records {3, 6}.
        const long end = editor.SendScintilla(Sci::SCI_INDICATOREND, indicator, at);
        if (editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, indicator, at) != 0)
            runs.emplace_back(at, end);
        // An end that does not move forward would keep the loop on the same position for good.
        if (end <= at)
            break;
        at = end;
    }
    return runs;
}

using Runs = std::vector<std::pair<long, long>>;

// A checker that finds each "ERR" an error and each "warn" a warning, and tells which texts it
// was given.
struct WordChecker {
    MarkupCheckResult operator()(QByteArrayView text, const QString&, const std::atomic_bool*) {
        {
            // The checker can be called on another thread while the test reads the list, so adding
            // a text is guarded. The block ends before the search, which keeps the lock short.
            const std::lock_guard lock(*mutex);
            texts->push_back(text.toByteArray());
        }
        MarkupCheckResult result;
        // This returns before the words are looked for, so "HUGE ERR" yields the flag and no
        // problem although it contains "ERR".
        if (text.startsWith("HUGE")) {
            result.tooLarge = true;
            return result;
        }
        for (const auto& [word, severity] :
             {std::pair{QByteArrayView("ERR"), MarkupProblem::Severity::Error},
              std::pair{QByteArrayView("warn"), MarkupProblem::Severity::Warning}}) {
            // The search goes through the text once for each word, so problems come out grouped by
            // word and not by position: "ERR warn ERR" gives both errors before the warning. The
            // end is exclusive, one byte past the word.
            for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1))
                result.problems.push_back(
                    {severity, at, at + word.size(),
                     QStringLiteral("Found “%1”.").arg(QString::fromLatin1(word))});
        }
        return result;
    }
    // The mutex and the list are held by shared pointers so that copies of the checker share them.
    // The test keeps one copy, hands another to LiveMarkupCheck and can still read what that one
    // was given.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<QByteArray>> texts = std::make_shared<std::vector<QByteArray>>();
};

// The editor alone with its check, the bar under it.
class LiveMarkupCheckTest : public testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&editor);
        layout->addWidget(&check.bar());
        window.show();
        // Visibility of the bar, points in the editor and tooltips depend on a window that is on
        // the screen, so the tests start only once it is.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Turns the check on for `text` and waits for its marks.
    void checkText(const QByteArray& text) {
        editor.replaceText(text);
        // The text is replaced first and the spy is made before the check is turned on. The signal
        // awaited therefore belongs to this text and cannot be missed.
        QSignalSpy marked(&check, &LiveMarkupCheck::marked);
        check.setOn(true);
        ASSERT_TRUE(marked.wait());
    }
    void caretAt(long position) { editor.SendScintilla(Sci::SCI_GOTOPOS, position); }
    QString barText() { return check.bar().text(); }

    // The order of these members matters. The window comes first because the editor is its child,
    // and the check comes last because it refers to the editor. Destruction runs the other way
    // round, so the check goes before the editor, and the editor leaves its parent before the
    // window could delete it.
    QWidget window;
    MemoWidget editor{&window};
    WordChecker checker;
    // WordChecker takes the place of the real markup check, which makes the problems predictable.
    // It ignores the path, so the callback can return an empty one.
    LiveMarkupCheck check{editor, [] { return QString(); }, checker};
};

TEST_F(LiveMarkupCheckTest, SquigglesEachProblemUnderItsBytesBySeverity) {
    checkText("ab ERR cd warn ERR\r\nwarn");
    // Positions count bytes, and CR and LF are one each. The second "ERR" ends at 18, the line end
    // takes 18 and 19, and the "warn" of the next line starts at 20.
    EXPECT_EQ(runsOf(editor, kErrorIndicator), (Runs{{3, 6}, {15, 18}}));
    EXPECT_EQ(runsOf(editor, kWarningIndicator), (Runs{{10, 14}, {20, 24}}));
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_INDICGETSTYLE, kErrorIndicator), Sci::INDIC_SQUIGGLE);
    EXPECT_TRUE(check.bar().isVisible());
}

TEST_F(LiveMarkupCheckTest, TheBarNamesTheProblemAtTheCaretOrCountsThem) {
    checkText("ab ERR cd warn");
    // "ERR" covers 3 to 6 and "warn" 10 to 14. Both ends of a problem count as being at it, so
    // caret 6 still names the error, while 7 lies between the two and gets the count.
    const struct {
        long caret;
        const char* bar;
    } cases[] = {
        {0, "2 problems"},
        {3, "1 of 2 problems — Found “ERR”."},
        {6, "1 of 2 problems — Found “ERR”."}, // just after it, as after typing it
        {7, "2 problems"},
        {12, "2 of 2 problems — Found “warn”."},
    };
    for (const auto& c : cases) {
        caretAt(c.caret);
        // The bar may follow a caret move only once events have been handled, so its text is
        // polled and not read once.
        QTRY_COMPARE(barText(), QString::fromUtf8(c.bar));
    }
    // A screen reader reads the bar's text.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(&check.bar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(QAccessible::Name), barText());
}

TEST_F(LiveMarkupCheckTest, TheBarTellsOfNoProblemsAndOfATextTooLarge) {
    checkText("clean");
    EXPECT_EQ(barText(), QStringLiteral("No problems"));
    // The check is off while checkText puts in the next text, so turning it on again is what
    // starts the check that is waited for.
    check.setOn(false);
    checkText("HUGE ERR");
    EXPECT_EQ(barText(), QStringLiteral("Too large to check"));
    EXPECT_TRUE(runsOf(editor, kErrorIndicator).empty());
}

TEST_F(LiveMarkupCheckTest, TheMouseRestingOnAProblemShowsItsMessage) {
    checkText("ab warn");
    // Position 4 is the "a" of "warn", which covers 3 to 7. The point is asked of the editor
    // because it depends on the font and the margins.
    const long x = editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, 4L);
    const long y = editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, 4L);
    // The dwell signals are emitted by hand, which spares the test a real mouse and the waiting
    // time before Scintilla reports one at rest.
    emit editor.SCN_DWELLSTART(4, static_cast<int>(x), static_cast<int>(y));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Found “warn”."));
    emit editor.SCN_DWELLEND(4, static_cast<int>(x), static_cast<int>(y));
    // QToolTip hides with a short delay, so its disappearance is polled.
    QTRY_VERIFY(!QToolTip::isVisible());
}

TEST_F(LiveMarkupCheckTest, TypingChecksTheLastTextOnceAfterThePause) {
    // An empty text is checked and reported as marked too. Waiting for that first leaves no
    // earlier check to be mistaken for the one after the typing.
    checkText("");
    editor.setFocus();
    QSignalSpy marked(&check, &LiveMarkupCheck::marked);
    QTest::keyClicks(&editor, QStringLiteral("xx ERR"));
    ASSERT_TRUE(marked.wait());
    // The last text given to the checker is the complete one, not a state between two keys.
    EXPECT_EQ(checker.texts->back(), QByteArray("xx ERR"));
    EXPECT_EQ(runsOf(editor, kErrorIndicator), (Runs{{3, 6}}));
    // Six keys have led to one marking, so a key typed within the pause puts the check off instead
    // of adding another.
    EXPECT_EQ(marked.count(), 1);
}

TEST_F(LiveMarkupCheckTest, MarksMoveWithTheTextAndTurnOffWithoutATrace) {
    checkText("ERR warn");
    // Scintilla shifts indicators along with the text. No event is handled before the next line,
    // so the run at 2 to 5 is the old mark moved by two bytes and not the result of a new check.
    editor.SendScintilla(Sci::SCI_INSERTTEXT, 0UL, "12");
    EXPECT_EQ(runsOf(editor, kErrorIndicator), (Runs{{2, 5}}));
    check.setOn(false);
    EXPECT_TRUE(runsOf(editor, kErrorIndicator).empty());
    EXPECT_TRUE(runsOf(editor, kWarningIndicator).empty());
    EXPECT_FALSE(check.bar().isVisible());
    // No check runs while off.
    const std::size_t checked = checker.texts->size();
    QTest::keyClicks(&editor, QStringLiteral("ERR"));
    QSignalSpy marked(&check, &LiveMarkupCheck::marked);
    // The wait is expected to time out. Three times the pause leaves room for a check to start and
    // report if one were still scheduled.
    EXPECT_FALSE(marked.wait(LiveMarkupCheck::kPauseMilliseconds * 3));
    EXPECT_EQ(checker.texts->size(), checked);
    EXPECT_TRUE(runsOf(editor, kErrorIndicator).empty());
}

TEST_F(LiveMarkupCheckTest, ANewDocumentIsCheckedAfreshWithoutTheOldMarks) {
    checkText("ab ERR");
    QSignalSpy marked(&check, &LiveMarkupCheck::marked);
    editor.replaceText("warn");
    // The old marks go as the text is replaced, before the new check has run. Otherwise they would
    // stay on unrelated bytes during the pause.
    EXPECT_TRUE(runsOf(editor, kErrorIndicator).empty());
    ASSERT_TRUE(marked.wait());
    EXPECT_EQ(runsOf(editor, kWarningIndicator), (Runs{{0, 4}}));
    // The noun is singular for a single problem. The bar names the problem right away because the
    // caret is at 0 in the new document, inside the run from 0 to 4.
    EXPECT_EQ(barText(), QStringLiteral("1 of 1 problem — Found “warn”."));
}

// A check slow enough for the text to change under it: its findings are dropped, and the
// text as it stands is checked and marked.
TEST(LiveMarkupCheckGenerations, FindingsForAnOlderTextAreDropped) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    MemoWidget editor(&window);
    layout->addWidget(&editor);
    // The lambda below captures these and the checker by reference and runs on another thread.
    // They are declared before the check so that they outlive it, and the two flags are atomic
    // because both threads use them.
    std::atomic_bool release = false;
    std::atomic_int started = 0;
    WordChecker words;
    LiveMarkupCheck check(
        editor, [] { return QString(); },
        [&](QByteArrayView text, const QString& path, const std::atomic_bool* cancel) {
            // Only the first call is held back. It counts itself before it waits, so the test
            // knows that the check has its text in hand once the counter is 1.
            if (started++ == 0) {
                while (!release.load())
                    QThread::yieldCurrentThread();
            }
            return words(text, path, cancel);
        });
    editor.replaceText("ERR");
    check.setOn(true);
    QTRY_COMPARE(started.load(), 1);
    // The first check still holds "ERR" while the editor now has "warn ERR". Its finding at 0 to 3
    // would lie under the wrong word.
    editor.SendScintilla(Sci::SCI_INSERTTEXT, 0UL, "warn ");
    release = true;
    // No events are handled between the release and the making of this spy, and the wait then runs
    // the event loop.
    QSignalSpy marked(&check, &LiveMarkupCheck::marked);
    ASSERT_TRUE(marked.wait());
    // These are the positions in "warn ERR": the inserted "warn " is five bytes long, so the error
    // starts at 5.
    EXPECT_EQ(runsOf(editor, kErrorIndicator), (Runs{{5, 8}}));
    EXPECT_EQ(runsOf(editor, kWarningIndicator), (Runs{{0, 4}}));
    EXPECT_EQ(marked.count(), 1) << "the first findings were not marked";
}

class MarkupCheckWindowTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The tests below press keys in the editor and expect either the menu or the editor to
        // take them, which needs the editor shown and focused.
        focusEditor();
    }
    QByteArray text() { return memo()->documentText().toByteArray(); }
    long caret() { return memo()->SendScintilla(Sci::SCI_GETCURRENTPOS); }
    QLabel* bar() { return form1.findChild<QLabel*>(QStringLiteral("MarkupCheckBar")); }
    // Turns the check on and waits for the marks of the text as it stands.
    void checkOn() {
        auto* check = form1.findChild<LiveMarkupCheck*>();
        // The spy exists before the item is triggered, so a marking that follows at once is
        // counted as well.
        QSignalSpy marked(check, &LiveMarkupCheck::marked);
        item("CheckMarkup1")->trigger();
        ASSERT_TRUE(marked.wait());
    }
};

TEST_F(MarkupCheckWindowTest, TheItemStandsAboveHighlightingOffAtStart) {
    const QList<QAction*> view = form1.findChild<QMenu*>(QStringLiteral("View1"))->actions();
    QAction* checkItem = item("CheckMarkup1");
    // The check item stands directly above the highlighting item, with no separator or other item
    // between them.
    ASSERT_EQ(view.indexOf(checkItem) + 1, view.indexOf(item("Highlight1")));
    EXPECT_EQ(checkItem->text(), QStringLiteral("Check markup"));
    EXPECT_TRUE(checkItem->isCheckable());
    EXPECT_FALSE(checkItem->isChecked());
    EXPECT_FALSE(bar()->isVisible());
    for (const char* name : {"NextProblem1", "PreviousProblem1"})
        EXPECT_FALSE(item(name)->isEnabled()) << name << " waits for the check";
}

// A page whose only problems are two stray end tags.
const QByteArray twoStrayEndTags =
    "<!DOCTYPE html>\r\n<html lang=\"en\"><head><title>t</title></head>"
    "<body>\r\n<p>a </span></p>\r\n<p>b</p>\r\n<p>c </div></p>\r\n</body></html>\r\n";

TEST_F(MarkupCheckWindowTest, F8AndShiftF8GoFromProblemToProblemRoundTheText) {
    memo()->replaceText(twoStrayEndTags);
    checkOn();
    const long first = twoStrayEndTags.indexOf("</span>");
    const long second = twoStrayEndTags.indexOf("</div>");
    QSignalSpy next(item("NextProblem1"), &QAction::triggered);
    // Going forward from the second problem wraps to the first, and going back from the first
    // wraps to the second. The five presses visit first, second, first, second, first.
    const struct {
        Qt::KeyboardModifiers modifiers;
        long caret;
    } presses[] = {
        {Qt::NoModifier, first},     {Qt::NoModifier, second},   {Qt::NoModifier, first},
        {Qt::ShiftModifier, second}, {Qt::ShiftModifier, first},
    };
    for (const auto& press : presses) {
        QTest::keyClick(memo(), Qt::Key_F8, press.modifiers);
        // The caret may stand anywhere from the "<" of the stray tag up to before its ">". The
        // test thus does not depend on which bytes of the tag the check reports.
        EXPECT_GE(caret(), press.caret);
        EXPECT_LT(caret(), twoStrayEndTags.indexOf('>', press.caret));
    }
    EXPECT_EQ(next.count(), 3) << "the window's item, not the editor, took F8";
    // The last press ended on the first problem, so the bar names that one.
    EXPECT_TRUE(bar()->text().startsWith(QStringLiteral("1 of 2 problems — ")));
    // Moving between problems leaves the document as it was.
    EXPECT_EQ(text(), twoStrayEndTags);
}

TEST_F(MarkupCheckWindowTest, TurnedOffTheEditorHasNoMarkAndNoBar) {
    memo()->replaceText(twoStrayEndTags);
    checkOn();
    // Both stray end tags are errors. Their presence here gives the empty lists below a meaning.
    EXPECT_EQ(runsOf(*memo(), kErrorIndicator).size(), 2u);
    item("CheckMarkup1")->trigger();
    EXPECT_TRUE(runsOf(*memo(), kErrorIndicator).empty());
    EXPECT_TRUE(runsOf(*memo(), kWarningIndicator).empty());
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_FALSE(item("NextProblem1")->isEnabled());
}

// A document saved into another folder has its local links resolved against that folder: the
// check runs again without a key typed.
TEST_F(MarkupCheckWindowTest, SaveAsIntoAnotherFolderChecksTheLinksAgain) {
    const QByteArray page = "<!DOCTYPE html><html lang=\"en\"><head><title>t</title></head>"
                            "<body><img src=\"pic.png\" alt=\"\"></body></html>";
    // The mark covers the seven bytes of the file name without the quotation marks around it.
    const Runs picture{{page.indexOf("pic.png"), page.indexOf("pic.png") + 7}};
    QTemporaryDir withoutPicture;
    QTemporaryDir withPicture;
    // The file holds three bytes and is no real picture. It only has to exist for the link to be
    // found.
    putFile(withPicture.filePath(QStringLiteral("pic.png")), "png");
    item("New1")->trigger();
    memo()->replaceText(page);
    checkOn();
    EXPECT_TRUE(runsOf(*memo(), kErrorIndicator).empty()) << "untitled: no folder to look in";
    auto* check = form1.findChild<LiveMarkupCheck*>();
    // The folder without the picture comes first, so the second save has to take away a mark that
    // the first one made.
    for (const auto& [folder, marked] :
         {std::pair{&withoutPicture, picture}, std::pair{&withPicture, Runs{}}}) {
        QSignalSpy checked(check, &LiveMarkupCheck::marked);
        // The handler answers the file dialog that the Save1 item opens. Only the path of the
        // document changes, not its text.
        withAnswers({choose(folder->filePath(QStringLiteral("page.htm")))},
                    [&] { item("Save1")->trigger(); });
        ASSERT_TRUE(checked.wait());
        EXPECT_EQ(runsOf(*memo(), kErrorIndicator), marked) << folder->path().toStdString();
    }
}

// Typing "</" completes the end tag while either markup mode is on; one undo takes the
// completion back. With both off the editor types only what was typed.
TEST_F(MarkupCheckWindowTest, ClosingTagsAreTypedWhileTheEditorReadsMarkup) {
    // The empty name stands for both modes being off. It comes first, before an item has been
    // triggered.
    for (const char* mode : {"", "Highlight1", "CheckMarkup1"}) {
        SCOPED_TRACE(mode);
        if (*mode)
            item(mode)->trigger();
        memo()->replaceText("");
        QTest::keyClicks(memo(), QStringLiteral("<ul><li>one</"));
        if (!*mode) {
            EXPECT_EQ(text(), QByteArray("<ul><li>one</"));
            continue;
        }
        // The innermost open element is the list item, so "li>" is added and the list stays open.
        EXPECT_EQ(text(), QByteArray("<ul><li>one</li>"));
        // The caret stands after the completion, so typing can go on without moving it.
        EXPECT_EQ(caret(), text().size());
        // The completion is an undo step of its own: one undo removes "li>" and keeps the "</"
        // that was typed.
        QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(text(), QByteArray("<ul><li>one</"));
        // The mode is switched off again so that the next one is tried alone.
        item(mode)->trigger();
    }
}

} // namespace
