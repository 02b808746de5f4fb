// A page's script never holds the program: whatever the last page does (an endless loop, a
// question before it is left, closing its window, a renderer killed or out of memory, a storm of
// dialogs), the main window keeps working and the next page change shows the text just written.
// The engine of this test program gives a page's script little memory, so that a page that eats
// memory meets the limit at once.

#include "FileHelpers.h"
#include "MemoWidget.h"
#include "Pagequill.h"
#include "PreviewView.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <vector>

namespace {

constexpr int kLoadTimeout = 20000;
constexpr int kRendererEndTimeout = 60000;

const QByteArray kNextPage = "<title>next</title><p>The corrected page</p>";

// Counts the times `widget` was shown.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            ++count;
        return false;
    }
};

class PreviewScriptTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(documents.isValid());
        ASSERT_TRUE(memo && pages);
        form.setDialogs(&about, &prompt);
    }

public:
    QAction* item(const char* name) const {
        return form.findChild<QAction*>(QString::fromLatin1(name));
    }
    QWidget* dialogBar() const { return form.findChild<QWidget*>(QStringLiteral("ScriptDialog")); }
    QLabel* notice() const {
        return form.findChild<QLabel*>(QStringLiteral("RendererEndedNotice"));
    }
    QWidget* view() const { return previewWebView(); }
    QString title() const { return view() ? previewTitle(view()) : QString(); }
    qint64 rendererPid() const {
        return previewPage(view())->property("renderProcessPid").toLongLong();
    }

    // Starts the window with a document holding `text` and shows it on the "Viewing" page.
    void showOnViewingPage(const QByteArray& text) {
        path = QFile::encodeName(documents.filePath(QStringLiteral("page.htm")));
        putFile(path, text);
        form.setDocumentArgument(path);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QCoreApplication::sendPostedEvents();
        changePage();
        changePage();
        ASSERT_EQ(pages->currentIndex(), 1);
        ASSERT_NE(view(), nullptr);
    }
    // Switches to the other page, as a click on its tab does.
    void changePage() { pages->setCurrentIndex(1 - pages->currentIndex()); }

    // Types the corrected page over the text and changes the page, as the reader would.
    void showCorrectedPage() {
        memo->replaceText(kNextPage);
        changePage();
    }

    QTemporaryDir documents;
    QByteArray path;
    TForm1 form;
    // The windows that the Add commands use, as start-up creates them.
    TAboutQualmoor about{&form};
    TForm2 prompt{&form};
    MemoWidget* memo = form.findChild<MemoWidget*>(QStringLiteral("Memo1"));
    QTabWidget* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
};

void clickButton(QWidget* bar, const char* name) {
    QTest::mouseClick(bar->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
}

// Answers the page's dialogs as they show, each with the next answer, from a timer of the event
// loop that the dialog runs, as a reader would.
class DialogAnswers {
public:
    using Answer = std::function<void(QWidget* bar)>;

    DialogAnswers(std::function<QWidget*()> bar, std::vector<Answer> answers)
        : m_bar(std::move(bar)), m_answers(std::move(answers)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerNext(); });
        m_timer.start(10);
    }

    bool allAnswered() const { return m_next == m_answers.size(); }
    // Dialogs beyond those to answer, closed with OK so that no test waits on one.
    int extra() const { return m_extra; }

private:
    void answerNext() {
        QWidget* bar = m_bar();
        const bool shows = bar && !bar->isHidden(); // also on the hidden page
        const bool newDialog = shows && !m_showed;
        m_showed = shows;
        if (!newDialog)
            return;
        m_showed = false; // the answer hides it; the page's next dialog shows it again
        if (allAnswered()) {
            ++m_extra;
            clickButton(bar, "ScriptDialogOk");
        } else {
            m_answers[m_next++](bar);
        }
    }

    std::function<QWidget*()> m_bar;
    std::vector<Answer> m_answers;
    std::size_t m_next = 0;
    int m_extra = 0;
    bool m_showed = false;
    QTimer m_timer;
};

QString message(QWidget* bar) {
    return bar->findChild<QLabel*>(QStringLiteral("ScriptDialogMessage"))->text();
}

bool offersToStop(QWidget* bar) {
    return bar->findChild<QCheckBox*>(QStringLiteral("ScriptDialogStop"))->isVisible();
}

// A misbehaving page, what it does once shown, and what the preview then tells of it.
struct MisbehavingPage {
    const char* name;
    QByteArray text;
    // The title the page has once its script has run as far as it goes.
    QString title;
    // What the test does once the page shows, as the page's reader or the system would.
    void (*provoke)(PreviewScriptTest& test);
    // Part of the notice that the page's renderer ended, or empty when it must not end.
    QString notice;
};

void PrintTo(const MisbehavingPage& page, std::ostream* os) {
    *os << page.name;
}

class MisbehavingPages : public PreviewScriptTest,
                         public testing::WithParamInterface<MisbehavingPage> {
public:
    static void nothing(PreviewScriptTest&) {}
    // A page may ask before it is left only once the reader has used it: the page notes the
    // click in its title.
    static void clickInPage(PreviewScriptTest& test) {
        QTest::mouseClick(test.view()->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
        ASSERT_TRUE(QTest::qWaitFor([&] { return test.title() == "used"; }, kLoadTimeout));
    }
    static void killRenderer(PreviewScriptTest& test) {
        ASSERT_GT(test.rendererPid(), 0);
        ASSERT_EQ(::kill(static_cast<pid_t>(test.rendererPid()), SIGKILL), 0);
    }
};

// The next page change shows the corrected text, without a question and with no dialog; a
// renderer that ended was told of in the preview until then.
TEST_P(MisbehavingPages, LeaveTheNextPageChangeToShowTheText) {
    const MisbehavingPage& page = GetParam();
    showOnViewingPage(page.text);
    const ShowCounter dialogs(dialogBar());
    ASSERT_TRUE(QTest::qWaitFor([&] { return title() == page.title; }, kLoadTimeout))
        << title().toStdString();
    page.provoke(*this);
    if (!page.notice.isEmpty()) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return notice()->isVisible(); }, kRendererEndTimeout));
        EXPECT_TRUE(notice()->text().contains(page.notice)) << notice()->text().toStdString();
        EXPECT_TRUE(notice()->text().contains("next page change"));
    }

    showCorrectedPage(); // to "Editing"
    EXPECT_TRUE(QTest::qWaitFor([&] { return title() == "next"; }, kLoadTimeout))
        << title().toStdString();
    EXPECT_EQ(fileBytes(path), kNextPage);
    changePage(); // back to "Viewing"
    EXPECT_TRUE(QTest::qWaitFor([&] { return title() == "next"; }, kLoadTimeout))
        << title().toStdString();
    EXPECT_FALSE(notice()->isVisible());
    EXPECT_EQ(dialogs.count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MisbehavingPages,
    testing::Values(
        MisbehavingPage{"EndlessLoop",
                        "<title>loop</title><script>while (true) {}</script>",
                        "loop",
                        MisbehavingPages::nothing,
                        {}},
        MisbehavingPage{"AsksBeforeBeingLeft",
                        "<title>asks</title><body style='height: 2000px'><script>"
                        "onbeforeunload = function (e) { e.preventDefault(); return 'Stay?'; };"
                        "onmousedown = function () { document.title = 'used'; };</script>",
                        "asks",
                        MisbehavingPages::clickInPage,
                        {}},
        MisbehavingPage{"ClosesItsWindow",
                        "<title>close</title><p>before</p><script>window.close();</script>"
                        "<p>after</p><script>document.title = 'after close';</script>",
                        "after close",
                        MisbehavingPages::nothing,
                        {}},
        MisbehavingPage{"RendererKilled", "<title>plain</title><p>plain</p>", "plain",
                        MisbehavingPages::killRenderer, "signal 9"},
        MisbehavingPage{"OutOfMemory",
                        "<title>eats</title><script>var heap = []; setInterval(function () {"
                        "for (var i = 0; i < 20; ++i) heap.push(new Array(100000).fill(i + 0.5));"
                        "}, 10);</script>",
                        "eats", MisbehavingPages::nothing, "memory"}),
    [](const testing::TestParamInfo<MisbehavingPage>& info) { return info.param.name; });

// While a page shows alert after alert, the main window's commands still run, and a page change
// dismisses the alert and shows the new text.
TEST_F(PreviewScriptTest, AlertStormHoldsNeitherTheWindowNorThePageChange) {
    showOnViewingPage("<title>storm</title><script>setInterval(function () { alert('hi'); }, 200);"
                      "</script>");
    QSignalSpy scripts(item("Script1"), &QAction::triggered);
    bool dismissed = false;
    const DialogAnswers answers([this] { return dialogBar(); }, {[&](QWidget* bar) {
                                    EXPECT_EQ(message(bar), "hi");
                                    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
                                    EXPECT_EQ(scripts.count(), 1);
                                    showCorrectedPage();
                                    dismissed = bar->isHidden();
                                }});
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.allAnswered(); }, kLoadTimeout));
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return title() == "next"; }, kLoadTimeout))
        << title().toStdString();
    EXPECT_TRUE(dialogBar()->isHidden());
    EXPECT_EQ(answers.extra(), 0);
}

// The third of dialogs that follow each other closely offers to stop the page's dialogs; once
// stopped, the page's script runs on with no more of them, until the page is shown again.
TEST_F(PreviewScriptTest, ThirdDialogInQuickSuccessionOffersToStopThePagesDialogs) {
    const QByteArray page = "<title>five</title><script>for (var i = 1; i <= 5; ++i) alert(i);"
                            "document.title = 'done';</script>";
    std::vector<bool> offers;
    const auto okAndNote = [&](QWidget* bar) {
        offers.push_back(offersToStop(bar));
        clickButton(bar, "ScriptDialogOk");
    };
    const auto stop = [&](QWidget* bar) {
        offers.push_back(offersToStop(bar));
        QTest::mouseClick(bar->findChild<QCheckBox*>(QStringLiteral("ScriptDialogStop")),
                          Qt::LeftButton, {}, QPoint(5, 5));
        clickButton(bar, "ScriptDialogOk");
    };
    {
        const DialogAnswers answers([this] { return dialogBar(); }, {okAndNote, okAndNote, stop});
        showOnViewingPage(page);
        ASSERT_TRUE(QTest::qWaitFor([&] { return title() == "done"; }, kLoadTimeout))
            << title().toStdString();
        EXPECT_EQ(offers, (std::vector<bool>{false, false, true}));
        EXPECT_EQ(answers.extra(), 0);
    }

    // The page shown again may show its dialogs again.
    const DialogAnswers again([this] { return dialogBar(); }, {});
    changePage();
    changePage();
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.extra() == 5; }, kLoadTimeout)) << again.extra();
}

// The reader's answers to confirm and prompt reach the page's script.
TEST_F(PreviewScriptTest, ConfirmAndPromptAnswersReachThePage) {
    const QByteArray page = "<title>asking</title><script>document.title = confirm('Sure?') + ' ' "
                            "+ prompt('Name?', 'nobody');</script>";
    const auto answer = [](bool ok, const char* typed) {
        return [ok, typed](QWidget* bar) {
            if (typed) {
                auto* input = bar->findChild<QLineEdit*>(QStringLiteral("ScriptDialogInput"));
                EXPECT_EQ(input->text(), "nobody");
                input->selectAll();
                QTest::keyClicks(input, QString::fromLatin1(typed));
            }
            clickButton(bar, ok ? "ScriptDialogOk" : "ScriptDialogCancel");
        };
    };
    struct Case {
        bool ok;
        const char* title;
    };
    showOnViewingPage("<title>first</title>");
    memo->replaceText(page);
    for (const Case& c : {Case{true, "true Ada"}, Case{false, "false null"}}) {
        const DialogAnswers answers([this] { return dialogBar(); },
                                    {answer(c.ok, nullptr), answer(c.ok, "Ada")});
        changePage();
        changePage();
        EXPECT_TRUE(QTest::qWaitFor([&] { return title() == c.title; }, kLoadTimeout))
            << title().toStdString();
        EXPECT_EQ(answers.extra(), 0);
    }
}

} // namespace
