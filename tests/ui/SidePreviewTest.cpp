// The preview beside the editor: its menu item and F9, the split, a live copy of the text that
// writes no file, a scroll offset that survives refreshes, the caret kept in step both ways, and
// the keyboard: Tab, the scrolling keys and the focus frame.

#include "FileHelpers.h"
#include "FocusFrame.h"
#include "MainWindowFixture.h"
#include "MarkupPalette.h"
#include "PreviewView.h"
#include "WindowAnswers.h"

#include <QAccessible>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <map>

#include <signal.h>

namespace {

constexpr int kLoadTimeout = 20000;

// The view of the preview beside the editor named `name`, else null.
QWidget* liveViewNamed(QLatin1String name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QWebEngineView") && widget->objectName() == name)
            return widget;
    return nullptr;
}

// The view that shows a copy of the text on screen, else null.
QWidget* liveView() {
    return liveViewNamed(QLatin1String("LivePreviewShown"));
}

// The process id of the renderer of `view`'s page, 0 when none runs.
qint64 rendererOf(QWidget* view) {
    return view ? previewPage(view)->property("renderProcessPid").toLongLong() : 0;
}

// Every file under `folder` whose path holds `part`, with its bytes and time of last change.
std::map<QString, std::pair<QByteArray, QDateTime>> filesUnder(const QString& folder,
                                                               const QString& part = "/") {
    std::map<QString, std::pair<QByteArray, QDateTime>> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(part))
            files[path] = {fileBytes(path), QFileInfo(path).lastModified()};
    }
    return files;
}

// The browser views that a screen reader finds below `root`. Some of the interfaces are of types
// of the browser module, which the program loads for itself alone: the undefined behaviour
// sanitizer cannot find their types, and so does not check them here.
__attribute__((no_sanitize("vptr"))) std::vector<QObject*> viewsBelow(QAccessibleInterface* root) {
    std::vector<QObject*> views;
    for (int index = 0; index < root->childCount(); ++index) {
        QAccessibleInterface* child = root->child(index);
        if (!child)
            continue;
        if (child->object() && child->object()->inherits("QWebEngineView"))
            views.push_back(child->object());
        const std::vector<QObject*> below = viewsBelow(child);
        views.insert(views.end(), below.begin(), below.end());
    }
    return views;
}

class SidePreviewTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(documents.isValid());
    }

    QSplitter* splitter() { return form1.findChild<QSplitter*>(QStringLiteral("EditingSplitter")); }
    QWidget* sidePreview() { return form1.findChild<QWidget*>(QStringLiteral("SidePreview1")); }

    // Makes the untitled document, or opens a document holding `text` named `name`, and
    // switches the side preview on with F9 from the editor.
    void startWith(const char* name, const QByteArray& text) {
        if (*name == '\0') {
            item("New1")->trigger();
            memo()->replaceText(text);
        } else {
            const QByteArray path =
                QFile::encodeName(documents.filePath(QString::fromLatin1(name)));
            putFile(path, text);
            withAnswers({choose(QFile::decodeName(path))}, [&] { item("Open1")->trigger(); });
            form1.activateWindow(); // the open dialog had it
        }
        focusEditor();
        QTest::keyClick(memo(), Qt::Key_F9);
        ASSERT_TRUE(sidePreview()->isVisible());
    }

    // Waits until the side preview shows a copy titled `title`, and returns its view.
    QWidget* waitForTitle(const QString& title) {
        QWidget* view = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                view = liveView();
                return view && previewTitle(view) == title;
            },
            kLoadTimeout))
            << (view ? previewTitle(view).toStdString() : "no copy shown");
        return view;
    }

    // The scroll offset of the copy on screen, or -1 while none is.
    static double liveOffset() {
        QWidget* view = liveView();
        return view ? previewScrollPosition(view).y() : -1;
    }

    void typeAt(qint64 position, const QByteArray& keys) {
        memo()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
        QTest::keyClicks(memo(), QString::fromLatin1(keys));
    }

    QTemporaryDir documents;
};

TEST_F(SidePreviewTest, ItemStandsAboveHighlightingAndIsEnabledOnceADocumentExists) {
    QAction* beside = item("Beside1");
    const QList<QAction*> view = form1.findChild<QMenu*>(QStringLiteral("View1"))->actions();
    ASSERT_GE(view.size(), 4);
    EXPECT_EQ(view.at(view.size() - 4), beside);
    EXPECT_EQ(view.at(view.size() - 3), item("LineNumbers1"));
    EXPECT_EQ(view.at(view.size() - 2), item("CheckMarkup1"));
    EXPECT_EQ(view.last(), item("Highlight1"));
    EXPECT_EQ(beside->text(), QStringLiteral("Preview beside the editor"));
    EXPECT_EQ(beside->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_TRUE(beside->isCheckable());
    EXPECT_FALSE(beside->isChecked());
    EXPECT_FALSE(beside->isEnabled());
    EXPECT_FALSE(sidePreview()->isVisibleTo(&form1));
    item("New1")->trigger();
    EXPECT_TRUE(beside->isEnabled());
}

TEST_F(SidePreviewTest, F9SplitsTheEditingPageHalfAndHalfWithADraggableDivider) {
    startWith("", "<title>split</title>");
    EXPECT_TRUE(item("Beside1")->isChecked());
    const QList<int> sizes = splitter()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_LE(std::abs(sizes[0] - sizes[1]), 2 + splitter()->handleWidth());
    EXPECT_GT(memo()->x() + memo()->width(), 0);
    EXPECT_LT(memo()->x(), sidePreview()->x());

    QWidget* handle = splitter()->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip - QPoint(60, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(60, 0));
    EXPECT_LT(splitter()->sizes().at(0), sizes[0] - 30);

    QTest::keyClick(memo(), Qt::Key_F9);
    EXPECT_FALSE(item("Beside1")->isChecked());
    EXPECT_FALSE(sidePreview()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return memo()->width() == splitter()->width(); }));
}

TEST_F(SidePreviewTest, TabReachesItBetweenTheEditorAndTheTabsWhereItScrollsByKeysAndIsFramed) {
    startWith("tall.htm", tallPage());
    QWidget* view = waitForTitle(QStringLiteral("tall"));
    // The offscreen window system activates the view's own window as it first shows.
    form1.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form1));
    QWidget* preview = sidePreview();
    focusEditor();
    EXPECT_FALSE(edgesFramed(*preview));
    QTest::keyClick(memo(), Qt::Key_Tab);
    ASSERT_TRUE(preview->hasFocus()) << QApplication::focusWidget();
    EXPECT_TRUE(edgesFramed(*preview));
    const QPalette palette = preview->palette();
    EXPECT_GE(contrastRatio(palette.color(QPalette::WindowText).rgb() & 0xFFFFFF,
                            palette.color(QPalette::Window).rgb() & 0xFFFFFF),
              3.0);

    // The offset once the page has scrolled by `key` and rested.
    const auto after = [&](Qt::Key key) {
        QSignalSpy moves(previewPage(view), SIGNAL(scrollPositionChanged(QPointF)));
        QTest::keyClick(preview, key);
        EXPECT_TRUE(moves.wait(kLoadTimeout)) << "no scrolling by key " << key;
        while (moves.wait(300)) {
        }
        return liveOffset();
    };
    const double down = after(Qt::Key_PageDown);
    EXPECT_GT(down, 100);
    EXPECT_GT(after(Qt::Key_Space), down);
    const double end = after(Qt::Key_End);
    EXPECT_LT(after(Qt::Key_Up), end);
    EXPECT_EQ(after(Qt::Key_Home), 0);
    EXPECT_TRUE(preview->hasFocus()) << QApplication::focusWidget();

    form1.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form1));
    QTest::keyClick(preview, Qt::Key_Tab);
    EXPECT_TRUE(pages()->tabBar()->hasFocus()) << QApplication::focusWidget();
    EXPECT_FALSE(edgesFramed(*preview));
    QTest::keyClick(pages()->tabBar(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(preview->hasFocus()) << QApplication::focusWidget();
    QTest::keyClick(preview, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(memo()->hasFocus()) << QApplication::focusWidget();
}

// Screen readers find the view of the copy on screen below the preview, where the engine puts
// the page's own tree, and not the view that loads the next copy behind it.
TEST_F(SidePreviewTest, ScreenReadersFindTheViewOfTheCopyOnScreenInIt) {
    startWith("", "<title>first</title><p>text</p>");
    QWidget* first = waitForTitle(QStringLiteral("first"));
    const auto readerFinds = [&] {
        return viewsBelow(QAccessible::queryAccessibleInterface(sidePreview()));
    };
    EXPECT_EQ(readerFinds(), std::vector<QObject*>{first});
    // Another text whole: its copy loads behind and comes forward in the other view.
    memo()->replaceText("<title>second</title><h1>Heading</h1><p>other</p>");
    ASSERT_TRUE(QTest::qWaitFor([&] { return liveView() && liveView() != first; }, kLoadTimeout));
    EXPECT_EQ(readerFinds(), std::vector<QObject*>{liveView()});
}

// The renderer of a copy loading behind the one on screen ends before the copy is drawn: the
// renderer watch loads the copy again in a fresh renderer, and the text shows without another key.
TEST_F(SidePreviewTest, CopyWhoseRendererEndsWhileItLoadsIsLoadedAgain) {
    startWith("", "<title>first</title><p>text</p>");
    QWidget* first = waitForTitle(QStringLiteral("first"));
    const qint64 shownRenderer = rendererOf(first);
    // A page of 300 KB, which takes the engine a moment to read.
    memo()->replaceText("<title>second</title>" +
                        QByteArray("<p>A paragraph of the second page.</p>\n").repeated(8000));
    qint64 loadingRenderer = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget* loading = liveViewNamed(QLatin1String("LivePreviewLoading"));
            loadingRenderer = rendererOf(loading);
            return loading && previewUrl(loading).scheme() != QLatin1String("about") &&
                   loadingRenderer != 0 && loadingRenderer != shownRenderer;
        },
        kLoadTimeout));
    ASSERT_EQ(::kill(pid_t(loadingRenderer), SIGKILL), 0);
    waitForTitle(QStringLiteral("second"));
}

struct LiveCase {
    const char* what;
    const char* name; // the document's name, or "" for the untitled document
    const char* text;
    qint64 typeAt; // where the keys go
    const char* keys;
    const char* title; // what the side preview's title becomes
};

class LiveCopyTest : public SidePreviewTest, public testing::WithParamInterface<LiveCase> {};

TEST_P(LiveCopyTest, TypedChangeReachesThePreviewAndNoFileIsWritten) {
    const LiveCase& c = GetParam();
    startWith(c.name, c.text);
    // This program's own scratch folder; other programs may run beside it.
    const QString runtime =
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/pagequill";
    const QString own = QStringLiteral("/%1-").arg(QCoreApplication::applicationPid());
    const auto documentsBefore = filesUnder(documents.path());
    const auto scratchBefore = filesUnder(runtime, own);
    waitForTitle(QStringLiteral("before"));
    typeAt(c.typeAt, c.keys);
    waitForTitle(QString::fromLatin1(c.title));
    EXPECT_EQ(filesUnder(documents.path()), documentsBefore);
    EXPECT_EQ(filesUnder(runtime, own), scratchBefore);
}

const LiveCase kLiveCases[] = {
    {"named document", "page.htm", "<title>before</title>", 7, "x", "xbefore"},
    {"untitled document", "", "<title>before</title>", 13, "!", "before!"},
    {"a page whose script writes to the page", "script.htm",
     "<p id=s>before</p><script>document.title = document.getElementById('s').textContent;"
     "document.body.append('written')</script>",
     14, "?", "before?"},
};

INSTANTIATE_TEST_SUITE_P(Documents, LiveCopyTest, testing::ValuesIn(kLiveCases));

TEST_F(SidePreviewTest, ResourcesLoadFromTheDocumentsFolder) {
    putFile(documents.filePath(QStringLiteral("style.css")), "body { margin-left: 77px }");
    putFile(documents.filePath(QStringLiteral("set.js")),
            "document.title = getComputedStyle(document.body).marginLeft;");
    startWith("linked.htm", "<!DOCTYPE html><link rel=stylesheet href=style.css>"
                            "<body><script src=set.js></script></body>");
    waitForTitle(QStringLiteral("77px"));
}

TEST_F(SidePreviewTest, PagesScriptReadsNoLocalFile) {
    QTemporaryDir elsewhere;
    const QString secret = elsewhere.filePath(QStringLiteral("secret.txt"));
    putFile(secret, "secret");
    const QByteArray url = QUrl::fromLocalFile(secret).toEncoded();
    startWith("reader.htm", "<script>var tries = [fetch('" + url +
                                "').then(function (r) { return r.text(); }),"
                                "new Promise(function (done, fail) { var x = new XMLHttpRequest();"
                                "x.open('GET', '" +
                                url +
                                "'); x.onload = function () { done(x.responseText); };"
                                "x.onerror = fail; x.send(); })];"
                                "var answers = []; tries.forEach(function (t) { t.then("
                                "function (text) { answers.push('read ' + text); report(); },"
                                "function () { answers.push('refused'); report(); }); });"
                                "function report() { if (answers.length == tries.length)"
                                " document.title = answers.join(', '); }</script>");
    waitForTitle(QStringLiteral("refused, refused"));
}

TEST_F(SidePreviewTest, PagesScriptReadsNoFramedLocalPageNorACanvasWithALocalImage) {
    QTemporaryDir elsewhere;
    putFile(elsewhere.filePath(QStringLiteral("secret.htm")), "<body>secret</body>");
    const QImage image = [] {
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        return red;
    }();
    ASSERT_TRUE(image.save(elsewhere.filePath(QStringLiteral("picture.png"))));
    const QByteArray folder = QUrl::fromLocalFile(elsewhere.path() + QLatin1Char('/')).toEncoded();
    // Each answer comes with its own event: the picture's load, and the frame's, whose
    // document is an origin of its own and may have to wait for a renderer of its own.
    startWith("drawer.htm",
              "<iframe id=frame></iframe><img id=picture><script>"
              "var answers = {};"
              " function report(what, answer) { answers[what] = answer;"
              " if (answers.frame && answers.picture)"
              " document.title = answers.frame + ', ' + answers.picture; }"
              " var picture = document.getElementById('picture');"
              " picture.onload = function () { var canvas = document.createElement('canvas');"
              " canvas.getContext('2d').drawImage(picture, 0, 0);"
              " try { canvas.toDataURL(); report('picture', 'read'); }"
              " catch (e) { report('picture', 'refused'); } };"
              " picture.src = '" +
                  folder +
                  "picture.png';"
                  " var frame = document.getElementById('frame');"
                  " frame.onload = function () { try { report('frame', 'read ' +"
                  " frame.contentDocument.body.textContent); }"
                  " catch (e) { report('frame', 'refused'); } };"
                  " frame.src = '" +
                  folder + "secret.htm';</script>");
    // The copy is on screen first; then each answer has the whole time to come.
    ASSERT_TRUE(QTest::qWaitFor([] { return liveView() != nullptr; }, kLoadTimeout));
    waitForTitle(QStringLiteral("refused, refused"));
}

TEST_F(SidePreviewTest, DoubleClickOnAnElementPutsTheCaretAtItsStartTag) {
    const QByteArray page = "<title>dbl</title>\r\n<p>first</p>\r\n"
                            "<div style=\"position:absolute; left:0; top:100px; width:300px; "
                            "height:80px\">target <b>bold</b></div>";
    startWith("dbl.htm", page);
    QWidget* view = waitForTitle(QStringLiteral("dbl"));
    memo()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
    QWidget* drawing = view->focusProxy();
    ASSERT_TRUE(drawing);
    drawing->setFocus();
    QTest::mouseDClick(drawing, Qt::LeftButton, {}, QPoint(250, 140));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return memo()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) ==
                   page.indexOf("<div");
        },
        kLoadTimeout));
    EXPECT_TRUE(memo()->hasFocus());
    EXPECT_EQ(memo()->documentText(), page);
}

// A page that misbehaves in the side preview, with `{server}` standing for a web server on
// 127.0.0.1 that takes requests and never answers.
struct MisbehavingCase {
    const char* name;
    const char* text;
};

void PrintTo(const MisbehavingCase& page, std::ostream* os) {
    *os << page.name;
}

class MisbehavingInSidePreview : public SidePreviewTest,
                                 public testing::WithParamInterface<MisbehavingCase> {};

// Whatever the page does, text typed in its place shows in the side preview.
TEST_P(MisbehavingInSidePreview, TextTypedAfterItShows) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QByteArray text(GetParam().text);
    text.replace("{server}", "http://127.0.0.1:" + QByteArray::number(silent.serverPort()));
    startWith("bad.htm", text);
    // Its copy is loading, in front or behind.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->inherits("QWebEngineView") &&
                    previewUrl(widget).scheme() == QLatin1String("pagequill-live"))
                    return true;
            return false;
        },
        kLoadTimeout));
    // Typed over the whole text (Ctrl+A is a command of the Add menu here).
    memo()->SendScintilla(QsciScintillaBase::SCI_SELECTALL);
    QTest::keyClicks(memo(), "<title>next</title>");
    waitForTitle(QStringLiteral("next"));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MisbehavingInSidePreview,
    testing::Values(
        MisbehavingCase{"EndlessLoop", "<title>bad</title><script>while (true) {}</script>"},
        MisbehavingCase{"AsksBeforeBeingLeft",
                        "<title>bad</title><script>onbeforeunload = function (e) "
                        "{ e.preventDefault(); return 'Stay?'; };</script>"},
        MisbehavingCase{"ClosesItsWindow", "<title>bad</title><script>window.close();</script>"},
        MisbehavingCase{"ImageFromASilentServer",
                        "<title>bad</title><p>text</p><img src='{server}/never.png'>"},
        MisbehavingCase{"ErrorHandlerLoop", "<title>bad</title><img src=x onerror='for (;;);'>"}),
    [](const testing::TestParamInfo<MisbehavingCase>& info) { return info.param.name; });

// The same text with the same base as the copy on screen is not loaded again: not when the
// preview is switched off and on, nor when the document is saved or the page changed.
TEST_F(SidePreviewTest, UnchangedTextIsNotLoadedAgain) {
    startWith("same.htm", "<title>same</title><p>text</p>");
    QWidget* view = waitForTitle(QStringLiteral("same"));
    const QUrl copy = previewUrl(view);
    QTest::keyClick(memo(), Qt::Key_F9);
    QTest::keyClick(memo(), Qt::Key_F9);
    ASSERT_TRUE(sidePreview()->isVisible());
    item("Save2")->trigger();
    pages()->setCurrentIndex(1);
    focusEditor();
    // A key in the title changes the copy on screen in place: had any of the above loaded the
    // copy again, another view or another copy would show.
    typeAt(QByteArray("<title>same").size(), "r");
    waitForTitle(QStringLiteral("samer"));
    EXPECT_EQ(liveView(), view);
    EXPECT_EQ(previewUrl(view), copy);
}

} // namespace
