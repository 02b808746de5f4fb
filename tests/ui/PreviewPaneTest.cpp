// The preview is handed a file: URL of the whole path, resolved against the current directory
// at the moment of showing; the browser engine starts with the first file shown or when the pane
// is prepared for it, and a module that cannot be loaded is a failure that the next showing
// tries again and reports.

#include "PreviewPane.h"
#include "CurrentDirectory.h"
#include "Failures.h"
#include "FileHelpers.h"
#include "PreviewModule.h"
#include "PreviewView.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct UrlCase {
    const char* name;
    QByteArray path;
};

void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewUrls : public testing::TestWithParam<UrlCase> {};

// Each path comes back whole from its URL, blanks, quotes, '#', '%' and non-ASCII included.
TEST_P(PreviewUrls, HoldTheWholePath) {
    const QUrl url = PreviewPane::fileUrl(GetParam().path);
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), QFile::decodeName(GetParam().path));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewUrls,
    testing::Values(UrlCase{"Plain", "/tmp/page.htm"},
                    UrlCase{"BlanksAndQuotes", "/tmp/my \"best\" 'page'.htm"},
                    UrlCase{"HashAndPercent", "/tmp/a#b%20c?.htm"},
                    UrlCase{"NonAscii", "/tmp/p\xC3\xA4ge \xE2\x82\xAC.htm"},
                    UrlCase{"Over99Characters", "/tmp/" + QByteArray(300, 'n') + ".htm"}),
    [](const testing::TestParamInfo<UrlCase>& info) { return info.param.name; });

// A name that is not UTF-8 reaches the browser as its own bytes, not as replacement characters.
TEST(PreviewPane, NameThatIsNotUtf8KeepsItsBytes) {
    EXPECT_EQ(PreviewPane::fileUrl("/tmp/caf\xE9 1.htm").toEncoded(), "file:///tmp/caf%E9%201.htm");
}

TEST(PreviewPane, RelativePathFollowsTheCurrentDirectoryAtShowing) {
    const CurrentDirectory restore;
    QTemporaryDir first, second;
    QDir::setCurrent(first.path());
    const QUrl before = PreviewPane::fileUrl("page.htm");
    QDir::setCurrent(second.path());
    EXPECT_EQ(before.toLocalFile(), first.filePath(QStringLiteral("page.htm")));
    EXPECT_EQ(PreviewPane::fileUrl("page.htm").toLocalFile(),
              second.filePath(QStringLiteral("page.htm")));
}

// A shown pane with a page to show in a folder of its own.
class PreviewPaneShowing : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        pane.resize(400, 300);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    }
    QByteArray page(const char* name, const QByteArray& body) {
        const QByteArray path = QFile::encodeName(folder.filePath(QString::fromLatin1(name)));
        putFile(path, "<html><head><title>" + QByteArray(name) + "</title></head><body>" + body +
                          "</body></html>");
        return path;
    }
    // Waits until the engine shows the page `name` made.
    static bool shows(QWidget* view, const char* name) {
        return QTest::qWaitFor([&] { return previewTitle(view) == QLatin1String(name); }, 20000);
    }

    QTemporaryDir folder;
    PreviewPane pane;
};

TEST_F(PreviewPaneShowing, BrowserStartsWithTheFirstFileShown) {
    EXPECT_EQ(previewWebView(), nullptr);
    const QByteArray path = page("first", "<p>shown</p>");
    pane.showFile(path);
    QWidget* view = previewWebView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(previewUrl(view), QUrl::fromLocalFile(QFile::decodeName(path)));
    EXPECT_TRUE(shows(view, "first"));
}

TEST_F(PreviewPaneShowing, PreparedBrowserShowsNothingUntilTheFirstFile) {
    pane.prepare();
    QWidget* view = previewWebView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(previewUrl(view).isEmpty());
    pane.prepare(); // already made: the same browser
    const QByteArray path = page("prepared", "<p>shown</p>");
    pane.showFile(path);
    EXPECT_EQ(previewWebView(), view);
    EXPECT_TRUE(shows(view, "prepared"));
}

// Preparing with a module that cannot be loaded says nothing; each showing still reports it.
TEST_F(PreviewPaneShowing, ModuleThatCannotBeLoadedFailsAndTheNextShowingTriesAgain) {
    const QString missing = folder.filePath(QStringLiteral("missing/pagequill_preview.so"));
    pane.setModuleFile(missing);
    EXPECT_NO_THROW(pane.prepare());
    EXPECT_EQ(previewWebView(), nullptr);
    const QByteArray path = page("later", "<p>shown at the second try</p>");
    for (int showing = 0; showing < 2; ++showing) {
        const QByteArray message = failureOf<Failure>([&] { pane.showFile(path); });
        EXPECT_TRUE(message.startsWith("The preview could not start: ")) << message.constData();
        EXPECT_TRUE(message.contains(QFile::encodeName(missing))) << message.constData();
        EXPECT_EQ(previewWebView(), nullptr);
    }
    pane.setModuleFile(PreviewModule::ownFile());
    pane.showFile(path);
    ASSERT_NE(previewWebView(), nullptr);
    EXPECT_TRUE(shows(previewWebView(), "later"));
}

// A module left by another build: refused by its metadata, before any of its code runs
// (making it would end this process), and reported at each showing.
TEST_F(PreviewPaneShowing, ModuleBuiltForAnotherInterfaceRevisionIsRefusedBeforeItRuns) {
    const QString stale = QStringLiteral(PAGEQUILL_STALE_PREVIEW_MODULE);
    pane.setModuleFile(stale);
    EXPECT_NO_THROW(pane.prepare());
    EXPECT_EQ(failureOf<Failure>([&] { pane.showFile(page("stale", "")); }),
              "The preview could not start: " + QFile::encodeName(stale) +
                  " was built for another version of Pagequill");
    EXPECT_EQ(previewWebView(), nullptr);
}

} // namespace
