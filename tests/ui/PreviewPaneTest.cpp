// The preview is handed a file: URL of the whole path, resolved against the current directory
// at the moment of showing; the browser engine starts only with the first file shown.

#include "PreviewPane.h"
#include "CurrentDirectory.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWebEngineView>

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

TEST(PreviewPane, BrowserStartsWithTheFirstFileShown) {
    PreviewPane pane;
    EXPECT_EQ(pane.findChild<QWebEngineView*>(), nullptr);
    EXPECT_TRUE(pane.shownUrl().isEmpty());
    pane.showFile("/tmp/page.htm");
    EXPECT_NE(pane.findChild<QWebEngineView*>(), nullptr);
    EXPECT_EQ(pane.shownUrl(), QUrl::fromLocalFile(QStringLiteral("/tmp/page.htm")));
}

} // namespace
