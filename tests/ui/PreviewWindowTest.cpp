// The preview in the main window: across page changes it keeps the reader's place whatever
// changed in the text, another file starts at the top, a preview that cannot start is
// reported through the guard and leaves the document as it was, and nothing the preview opens
// is inherited by the programs it starts.

#include "FileHelpers.h"
#include "FocusFrame.h"
#include "MemoWidget.h"
#include "OpenDescriptors.h"
#include "Pagequill.h"
#include "PreviewModule.h"
#include "PreviewPane.h"
#include "PreviewView.h"
#include "WindowAnswers.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr int kLoadTimeout = 20000;

// A page several screens tall, titled `title`, with `top` before its paragraphs.
QByteArray tallPage(const QByteArray& title, const QByteArray& top = {}) {
    QByteArray page = "<html><head><title>" + title + "</title></head><body>" + top;
    for (int paragraph = 1; paragraph <= 150; ++paragraph)
        page += "<p>Paragraph " + QByteArray::number(paragraph) + "</p>\r\n";
    return page + "</body></html>";
}

class PreviewWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(documents.isValid());
        ASSERT_TRUE(memo && pages && preview);
    }
    QAction* item(const char* name) const {
        return form.findChild<QAction*>(QString::fromLatin1(name));
    }
    QByteArray document(const char* name, const QByteArray& text) const {
        const QByteArray path = QFile::encodeName(documents.filePath(QString::fromLatin1(name)));
        putFile(path, text);
        return path;
    }
    // Starts the window with `path` named on the command line, read at its first activation.
    void startWith(const QByteArray& path) {
        form.setDocumentArgument(path);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(pages->isEnabled());
    }
    // Switches to the other page, as a click on its tab does.
    void changePage() { pages->setCurrentIndex(1 - pages->currentIndex()); }

    // Runs `action`, waits until the preview has loaded and its scroll offset has rested for a
    // second, and returns that offset.
    double restingOffsetAfter(const std::function<void()>& action) {
        QWidget* view = previewWebView();
        QSignalSpy loads(view, SIGNAL(loadFinished(bool)));
        QSignalSpy moves(previewPage(view), SIGNAL(scrollPositionChanged(QPointF)));
        action();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !loads.isEmpty(); }, kLoadTimeout));
        const QDeadlineTimer deadline(kLoadTimeout);
        while (moves.wait(1000) && !deadline.hasExpired()) {
        }
        return previewScrollPosition(view).y();
    }

    QTemporaryDir documents;
    TForm1 form;
    MemoWidget* memo = form.findChild<MemoWidget*>(QStringLiteral("Memo1"));
    QTabWidget* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    PreviewPane* preview = form.findChild<PreviewPane*>(QStringLiteral("CppWebBrowser1"));
};

TEST_F(PreviewWindowTest, KeepsItsPlaceAcrossPageChangesAndStartsAnotherFileAtTheTop) {
    const QByteArray path = document("tall.htm", tallPage("tall"));
    startWith(path);
    changePage();
    changePage(); // back on "Viewing"
    QWidget* view = previewWebView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewTitle(view) == "tall"; }, kLoadTimeout));

    const double place = restingOffsetAfter([&] {
        for (int screen = 0; screen < 4; ++screen)
            QTest::keyClick(view->focusProxy(), Qt::Key_PageDown);
    });
    ASSERT_GT(place, 500);
    for (int change = 1; change <= 2; ++change)
        EXPECT_NEAR(restingOffsetAfter([&] { changePage(); }), place, 3)
            << "text unchanged, page change " << change;

    // A paragraph a screen and more tall, typed at the top: the engine on its own would keep
    // the paragraph that was at the top in view, a screen further down.
    memo->replaceText(tallPage("tall", "<p style=\"height: 1000px\">New at the top</p>"));
    for (int change = 1; change <= 2; ++change)
        EXPECT_NEAR(restingOffsetAfter([&] { changePage(); }), place, 3)
            << "paragraph added at the top, page change " << change;

    const QByteArray other = document("other.htm", tallPage("other"));
    const double otherPlace = restingOffsetAfter([&] {
        withAnswers({choose(QFile::decodeName(other))}, [&] { item("Open1")->trigger(); });
    });
    EXPECT_EQ(previewTitle(view), "other");
    EXPECT_EQ(otherPlace, 0);
}

TEST_F(PreviewWindowTest, ThePageTakesTheFocusFramedAndScrollsByKeysThatTabAndCtrlTabLeave) {
    startWith(document("tall.htm", tallPage("tall")));
    changePage();
    changePage(); // back on "Viewing"
    QWidget* view = previewWebView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewTitle(view) == "tall"; }, kLoadTimeout));
    // The offscreen window system activates the view's own window as it first shows.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    changePage();
    memo->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo->hasFocus(); }));
    QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(pages->currentIndex(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->hasFocus(); }))
        << QApplication::focusWidget();
    EXPECT_TRUE(edgesFramed(*preview));

    // The offset once the page has scrolled by `key` and rested.
    const auto after = [&](Qt::Key key, int times = 1) {
        QSignalSpy moves(previewPage(view), SIGNAL(scrollPositionChanged(QPointF)));
        for (int press = 0; press < times; ++press)
            QTest::keyClick(preview, key);
        EXPECT_TRUE(moves.wait(kLoadTimeout)) << "no scrolling by key " << key;
        while (moves.wait(500)) {
        }
        return previewScrollPosition(view).y();
    };
    const double down = after(Qt::Key_PageDown, 2);
    EXPECT_GT(down, 300);
    EXPECT_GT(after(Qt::Key_Down), down);
    const double end = after(Qt::Key_End);
    EXPECT_GT(end, down);
    EXPECT_LT(after(Qt::Key_PageUp), end);
    EXPECT_EQ(after(Qt::Key_Home), 0);
    EXPECT_GT(after(Qt::Key_Space), 0);

    // Keys other than these leave the page: Tab goes on to the tabs, Ctrl+Tab to the editor.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(preview, Qt::Key_Tab);
    EXPECT_TRUE(pages->tabBar()->hasFocus()) << QApplication::focusWidget();
    EXPECT_FALSE(edgesFramed(*preview));
    QTest::keyClick(pages->tabBar(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(preview->hasFocus()) << QApplication::focusWidget();
    QTest::keyClick(preview, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return memo->hasFocus(); })) << QApplication::focusWidget();
}

TEST_F(PreviewWindowTest, PreviewThatCannotStartIsReportedAndTheDocumentStaysAsItWas) {
    const QString missing = documents.filePath(QStringLiteral("no such folder/preview.so"));
    preview->setModuleFile(missing);
    const QByteArray path = document("page.htm", "<p>saved</p>");
    auto* preparation = preview->findChild<QTimer*>(QStringLiteral("PreviewPreparation"));
    ASSERT_NE(preparation, nullptr);
    QSignalSpy prepared(preparation, &QTimer::timeout);
    startWith(path);
    // Once idle, the window tried to load the module ahead of the first preview and said
    // nothing; the page change below reports.
    ASSERT_TRUE(!prepared.isEmpty() || prepared.wait(kLoadTimeout));
    EXPECT_EQ(previewWebView(), nullptr);
    memo->replaceText("<p>typed</p>");
    QString report;
    withAnswers({readReport(report)}, [&] { changePage(); });
    EXPECT_EQ(report, "The preview could not start: " + missing + " does not exist.");
    // The page change wrote and read the document before it asked for the preview.
    EXPECT_EQ(fileBytes(path), "<p>typed</p>");
    EXPECT_EQ(memo->text(), "<p>typed</p>");
    // The document keeps its name: Save writes it.
    memo->replaceText("<p>saved again</p>");
    item("Save2")->trigger();
    EXPECT_EQ(fileBytes(path), "<p>saved again</p>");

    // The next page change tries again.
    preview->setModuleFile(PreviewModule::ownFile());
    changePage();
    ASSERT_NE(previewWebView(), nullptr);
    EXPECT_EQ(previewUrl(previewWebView()), QUrl::fromLocalFile(QFile::decodeName(path)));
}

// The descriptors that the page change, Save, Open and New open while the preview shows their
// files are close-on-exec: a helper program the engine or the desktop starts inherits none of
// them. Counted once the engine runs, whose own descriptors are its business.
TEST_F(PreviewWindowTest, DocumentCommandsLeaveNoInheritableDescriptor) {
    const QByteArray path = document("page.htm", "<html><head><title>page</title></head></html>");
    const QByteArray other =
        document("other.htm", "<html><head><title>other</title></head></html>");
    startWith(path);
    changePage();
    QWidget* view = previewWebView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewTitle(view) == "page"; }, kLoadTimeout));

    const QSet<int> before = openDescriptors();
    memo->replaceText("<html><head><title>edited</title></head></html>");
    changePage();
    item("Save2")->trigger();
    withAnswers({choose(QFile::decodeName(other))}, [&] { item("Open1")->trigger(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return previewTitle(view) == "other"; }, kLoadTimeout));
    item("New1")->trigger();
    EXPECT_EQ(inheritableDescriptors(before), QByteArrayList());
}

} // namespace
