// The preview loads a page as Chromium loads the same file opened from disk, and keeps the disk
// private: web resources and local ones in any folder load, a script cannot read a local file,
// and nothing opens or is granted without the user. Each page reports through its title what
// happened; a web server on 127.0.0.1 records what reached it.

#include "DesktopUrlRecorder.h"
#include "FileHelpers.h"
#include "LoopbackWebServer.h"
#include "PreviewPane.h"
#include "PreviewView.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kLoadTimeout = 20000;

// A font file of the system, served and stored as the pages' font; empty when there is none.
QByteArray systemFont() {
    QDirIterator fonts(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    return fonts.hasNext() ? fileBytes(fonts.next()) : QByteArray();
}

QByteArray picture() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    return png.data();
}

struct PageCase {
    const char* name;
    QByteArray head;
    QByteArray body;
    // Sets the page's title to what happened.
    QByteArray script;
    QString title;
    // What the page made the web server receive, in order.
    QStringList requests;
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

// When the page and all it loads are in, the title says "loaded" if `test` holds.
QByteArray whenLoaded(const QByteArray& test) {
    return "window.onload = () => { document.title = (" + test + ") ? 'loaded' : 'failed'; };";
}

// The title says "read ..." with the content `promise` gives, or "refused".
QByteArray reading(const QByteArray& promise) {
    return promise + ".then(text => { document.title = 'read ' + text; },"
                     " () => { document.title = 'refused'; });";
}

// A local page framed from another folder: once it and its own style sheet, font and image are
// in, it tells the page around it what loaded and whether a canvas it drew its image on could be
// read back.
const QByteArray kFramedPage =
    "<!DOCTYPE html><html><head><link rel='stylesheet' href='style.css'>"
    "<style>@font-face { font-family: Probe; src: url(font.ttf); }</style></head>"
    "<body>framed text<div id='box'></div><img id='picture' src='picture.png'><script>"
    "window.onload = () => document.fonts.load('16px Probe').then(faces => {"
    " const picture = document.getElementById('picture');"
    " const canvas = document.createElement('canvas');"
    " canvas.getContext('2d').drawImage(picture, 0, 0);"
    " let canvasRead; try { canvas.toDataURL(); canvasRead = 'read'; }"
    " catch (error) { canvasRead = 'refused'; }"
    " parent.postMessage({ image: picture.naturalWidth === 4, font: faces.length > 0,"
    " style: getComputedStyle(document.getElementById('box')).width === '37px',"
    " canvas: canvasRead }, '*'); });"
    "</script></body></html>";

// When the framed page has told what loaded, the title says `test` of it.
QByteArray whenFramedPageTells(const QByteArray& test) {
    return "window.onmessage = event => { const framed = event.data;"
           " document.title = " +
           test + "; };";
}

// Once the page and its frame are in, the title says "read ..." with the frame's text, or
// "refused".
const QByteArray kReadFrame =
    "window.onload = () => { let text;"
    " try { text = document.getElementById('frame')"
    ".contentDocument.body.textContent; } catch (error) {}"
    " document.title = text === undefined ? 'refused' : 'read ' + text; };";

const QByteArray kImageLoaded = "document.getElementById('picture').naturalWidth === 4";
const QByteArray kStyled = "getComputedStyle(document.getElementById('box')).width === '37px'";
const QByteArray kFontLoaded = "document.fonts.load('16px Probe').then(faces => faces.length ? "
                               "'loaded' : 'failed', () => 'failed')"
                               ".then(result => { document.title = result; });";
const QByteArray kSecretXhr = "new Promise((resolve, reject) => {"
                              " const request = new XMLHttpRequest();"
                              " request.onload = () => resolve(request.responseText);"
                              " request.onerror = reject;"
                              " request.open('GET', '@OTHER@secret.txt'); request.send(); })";

// @SERVER@ stands for the web server's address, @OTHER@ for the file URL of a folder beside the
// document's own folder.
class PreviewPageShowing {
protected:
    void prepare() {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.isListening());
        const QByteArray font = systemFont();
        const QDir root(folder.path());
        root.mkpath(QStringLiteral("doc/sub"));
        root.mkpath(QStringLiteral("other"));
        const QByteArray style = "#box { width: 37px; }";
        const QByteArray script = "window.fromScript = true;";
        for (const auto& [path, type, body] :
             {std::tuple<QString, QByteArray, QByteArray>{"/picture.png", "image/png", picture()},
              {"/style.css", "text/css", style},
              {"/script.js", "text/javascript", script},
              {"/font.ttf", "font/ttf", font}})
            server.serve(path, type, body);
        putFile(root.filePath(QStringLiteral("doc/picture.png")), picture());
        putFile(root.filePath(QStringLiteral("doc/sub/style.css")), style);
        putFile(root.filePath(QStringLiteral("doc/sub/font.ttf")), font);
        putFile(root.filePath(QStringLiteral("script.js")), script);
        putFile(root.filePath(QStringLiteral("doc/beside.txt")), "beside");
        putFile(root.filePath(QStringLiteral("other/secret.txt")), "secret");
        putFile(root.filePath(QStringLiteral("other/picture.png")), picture());
        putFile(root.filePath(QStringLiteral("other/style.css")), style);
        putFile(root.filePath(QStringLiteral("other/font.ttf")), font);
        putFile(root.filePath(QStringLiteral("other/framed.htm")), kFramedPage);
        putFile(root.filePath(QStringLiteral("other/hop.htm")),
                "<script>location.href = 'framed.htm';</script>");
        putFile(root.filePath(QStringLiteral("doc/beside.htm")), "<body>beside</body>");
        pane.resize(400, 300);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    }

    // Writes the page of `c` as doc/page.htm and shows it; returns its title once its script
    // has set it.
    QString shownTitle(const PageCase& c) {
        QByteArray page = "<!DOCTYPE html><html><head><title>waiting</title>" + c.head +
                          "</head><body style='margin: 0'>" + c.body + "<script>" + c.script +
                          "</script></body></html>";
        page.replace("@SERVER@", server.url({}).toEncoded());
        page.replace("@OTHER@",
                     QUrl::fromLocalFile(folder.filePath(QStringLiteral("other/"))).toEncoded());
        const QString path = folder.filePath(QStringLiteral("doc/page.htm"));
        putFile(path, page);
        pane.showFile(QFile::encodeName(path));
        QWidget* view = previewWebView();
        if (!view)
            return QStringLiteral("<no view>");
        // The page's own title, "waiting", comes first; the title its script sets after it.
        QSignalSpy titles(view, SIGNAL(titleChanged(QString)));
        QString reported;
        (void)QTest::qWaitFor(
            [&] {
                bool waited = false;
                for (const QList<QVariant>& change : titles) {
                    const QString title = change.at(0).toString();
                    if (title == QLatin1String("waiting"))
                        waited = true;
                    else if (waited && !title.endsWith(QLatin1String(".htm")))
                        reported = title;
                }
                return !reported.isEmpty();
            },
            kLoadTimeout);
        return reported;
    }

    QTemporaryDir folder;
    LoopbackWebServer server;
    PreviewPane pane;
};

class PreviewPages : public PreviewPageShowing, public testing::TestWithParam<PageCase> {
protected:
    void SetUp() override {
        if (QByteArray(GetParam().name).contains("Font") && systemFont().isEmpty())
            GTEST_SKIP() << "no font file on this system";
        prepare();
    }
};

TEST_P(PreviewPages, ReportWhatLoadedAndWhatReachedTheServer) {
    const PageCase& c = GetParam();
    EXPECT_EQ(shownTitle(c), c.title);
    // A request still under way when the title was set would come in now.
    QSignalSpy late(&server, &LoopbackWebServer::received);
    late.wait(300);
    EXPECT_EQ(server.requested, c.requests);
}

const QStringList kNothing;

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewPages,
    testing::Values(
        // Web resources load.
        PageCase{"WebImage",
                 {},
                 "<img id='picture' src='@SERVER@/picture.png'>",
                 whenLoaded(kImageLoaded),
                 "loaded",
                 {"/picture.png"}},
        PageCase{"WebStyleSheet",
                 "<link rel='stylesheet' href='@SERVER@/style.css'>",
                 "<div id='box'></div>",
                 whenLoaded(kStyled),
                 "loaded",
                 {"/style.css"}},
        PageCase{"WebScript",
                 "<script src='@SERVER@/script.js'></script>",
                 {},
                 whenLoaded("window.fromScript"),
                 "loaded",
                 {"/script.js"}},
        PageCase{"WebFont",
                 "<style>@font-face { font-family: Probe; src: url(@SERVER@/font.ttf); }</style>",
                 {},
                 kFontLoaded,
                 "loaded",
                 {"/font.ttf"}},
        // Local resources load from the document's folder, below and above it, and elsewhere.
        PageCase{"ImageBeside",
                 {},
                 "<img id='picture' src='picture.png'>",
                 whenLoaded(kImageLoaded),
                 "loaded",
                 kNothing},
        PageCase{"StyleSheetBelow", "<link rel='stylesheet' href='sub/style.css'>",
                 "<div id='box'></div>", whenLoaded(kStyled), "loaded", kNothing},
        PageCase{"ScriptAbove",
                 "<script src='../script.js'></script>",
                 {},
                 whenLoaded("window.fromScript"),
                 "loaded",
                 kNothing},
        PageCase{"FontBelow",
                 "<style>@font-face { font-family: Probe; src: url(sub/font.ttf); }</style>",
                 {},
                 kFontLoaded,
                 "loaded",
                 kNothing},
        PageCase{"ImageInAnotherFolder",
                 {},
                 "<img id='picture' src='@OTHER@picture.png'>",
                 whenLoaded(kImageLoaded),
                 "loaded",
                 kNothing},
        // A local page shows in a frame with its own resources; a link it follows leads to
        // another that does too.
        PageCase{"FramedPageWithItsFontStyleSheetAndImage",
                 {},
                 "<iframe src='@OTHER@framed.htm'></iframe>",
                 whenFramedPageTells("framed.image && framed.style && framed.font ? 'loaded' : "
                                     "'failed'"),
                 "loaded",
                 kNothing},
        PageCase{"FramedPageGoingToAnother",
                 {},
                 "<iframe src='@OTHER@hop.htm'></iframe>",
                 whenFramedPageTells("framed.image && framed.style ? 'loaded' : 'failed'"),
                 "loaded",
                 kNothing},
        // The page's script reads no framed local page, from another folder or beside the
        // document, and a framed page reads no canvas it drew a local image on.
        PageCase{"FramedPageInAnotherFolder",
                 {},
                 "<iframe id='frame' src='@OTHER@framed.htm'></iframe>",
                 kReadFrame,
                 "refused",
                 kNothing},
        PageCase{"FramedPageBeside",
                 {},
                 "<iframe id='frame' src='beside.htm'></iframe>",
                 kReadFrame,
                 "refused",
                 kNothing},
        PageCase{"ObjectShowingALocalPage",
                 {},
                 "<object id='frame' data='beside.htm' type='text/html'></object>",
                 kReadFrame,
                 "refused",
                 kNothing},
        PageCase{"CanvasInAFramedPage",
                 {},
                 "<iframe src='@OTHER@framed.htm'></iframe>",
                 whenFramedPageTells("'canvas ' + framed.canvas"),
                 "canvas refused",
                 kNothing},
        // A script reads no local file, in another folder or beside the document.
        PageCase{"FetchInAnotherFolder",
                 {},
                 {},
                 reading("fetch('@OTHER@secret.txt').then(response => response.text())"),
                 "refused",
                 kNothing},
        PageCase{"FetchBeside",
                 {},
                 {},
                 reading("fetch('beside.txt').then(response => response.text())"),
                 "refused",
                 kNothing},
        PageCase{"XMLHttpRequestInAnotherFolder", {}, {}, reading(kSecretXhr), "refused", kNothing},
        // Nothing is granted or opened without the user.
        PageCase{"NotificationPermission",
                 {},
                 {},
                 "Notification.requestPermission().then(answer => { document.title = answer; });",
                 "denied",
                 kNothing},
        PageCase{"LocationPermission",
                 {},
                 {},
                 "navigator.geolocation.getCurrentPosition(() => { document.title = 'granted'; },"
                 " error => { document.title = error.code === error.PERMISSION_DENIED ?"
                 " 'denied' : 'error ' + error.code; });",
                 "denied",
                 kNothing},
        PageCase{"WindowOpenWithoutAClick",
                 {},
                 {},
                 "document.title = window.open('@SERVER@/picture.png') ? 'opened' : 'refused';",
                 "refused",
                 kNothing}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

class PreviewClicks : public PreviewPageShowing, public testing::Test {
protected:
    void SetUp() override { prepare(); }

    // Clicks the view at the middle of the stripe `stripe` of three, counted from the top.
    static void clickStripe(QWidget* view, int stripe) {
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {},
                          QPoint(view->width() / 2, view->height() * (2 * stripe + 1) / 6));
    }
};

// A click on a link that asks for a new window hands an http address to the desktop's web
// browser and opens nothing for a local file; a plain link follows in the preview, and the next
// showing shows the document again.
TEST_F(PreviewClicks, NewWindowLinksGoToTheDesktopBrowserAndPlainLinksFollow) {
    putFile(folder.filePath(QStringLiteral("doc/next.htm")),
            "<html><head><title>next</title></head></html>");
    const char* stripe = " style='display: block; height: 33vh'";
    const PageCase page{"Links",
                        {},
                        QByteArray("<a href='@SERVER@/picture.png' target='_blank'") + stripe +
                            ">web</a><a href='beside.txt' target='_blank'" + stripe +
                            ">local</a><a href='next.htm'" + stripe + ">next</a>",
                        "document.title = 'ready';",
                        {},
                        {}};
    const DesktopUrlRecorder desktop({"http", "https", "file"});
    ASSERT_EQ(shownTitle(page), "ready");
    QWidget* view = previewWebView();

    clickStripe(view, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.opened.empty(); }, kLoadTimeout));
    clickStripe(view, 1);
    clickStripe(view, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewTitle(view) == "next"; }, kLoadTimeout));
    EXPECT_EQ(desktop.opened, std::vector<QUrl>{server.url(QStringLiteral("/picture.png"))});
    EXPECT_TRUE(server.requested.isEmpty());

    EXPECT_EQ(shownTitle(page), "ready");
}

// A link in a framed local page that leads the whole page leads it to the local file, which
// then shows as the document does.
TEST_F(PreviewClicks, LinkInAFrameLeadsThePageToTheLocalFile) {
    putFile(folder.filePath(QStringLiteral("other/next.htm")),
            "<html><head><title>next</title></head></html>");
    putFile(folder.filePath(QStringLiteral("other/links.htm")),
            "<body style='margin: 0'><a href='next.htm' target='_top'"
            " style='display: block; height: 100vh'>next</a></body>");
    const PageCase page{"FramedLink",
                        {},
                        "<iframe src='@OTHER@links.htm' style='border: 0; width: 100vw;"
                        " height: 100vh'></iframe>",
                        "window.onload = () => { document.title = 'ready'; };",
                        {},
                        {}};
    ASSERT_EQ(shownTitle(page), "ready");
    QWidget* view = previewWebView();

    clickStripe(view, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewTitle(view) == "next"; }, kLoadTimeout));
    EXPECT_EQ(previewUrl(view),
              QUrl::fromLocalFile(folder.filePath(QStringLiteral("other/next.htm"))));
}

} // namespace
