// A program without a document loads no part of the browser engine and makes no OpenGL context
// for it; once a document exists and the window is idle, the engine's module is loaded, so the
// first preview only shows the file. Alone in its own test program, since any other window test
// may load the engine first.

#include "FileHelpers.h"
#include "Pagequill.h"
#include "PreviewView.h"
#include "WindowAnswers.h"

#include <QFileInfo>
#include <QOpenGLContext>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Whether a file whose path contains `name` is mapped into this process.
bool mapped(const QString& name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(maps.readAll()).contains(name);
}

// The built module, as the program's own rule finds it.
QString builtModule() {
    return QFileInfo(QStringLiteral(PAGEQUILL_BUILT_PREVIEW_MODULE)).canonicalFilePath();
}

// The preview's preparation: the timer whose timeout loads the engine ahead of the first
// preview.
QTimer* preparationOf(const TForm1& form) {
    return form.findChild<QTimer*>(QStringLiteral("PreviewPreparation"));
}

// A start whose command-line document is not read, after the first activation's handler has run:
// a document read there would have started the preparation, or, had it already ended, loaded
// the module.
void expectNoEngine(const TForm1& form) {
    const QString module = builtModule();
    ASSERT_FALSE(module.isEmpty());
    ASSERT_NE(preparationOf(form), nullptr);
    EXPECT_FALSE(preparationOf(form)->isActive());
    EXPECT_FALSE(mapped(module));
    EXPECT_FALSE(mapped(QStringLiteral("libQt6WebEngine")));
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);
    EXPECT_EQ(previewWebView(), nullptr);
}

// First in this program: a later test loads the engine, which stays loaded.
TEST(PreviewLoading, StartWithoutADocumentNeverLoadsTheEngine) {
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QCoreApplication::sendPostedEvents(); // the first activation's handler
    expectNoEngine(form);
}

// A document named on the command line that cannot be read: no document exists, so the engine
// is not loaded for it.
TEST(PreviewLoading, StartWithADocumentThatCannotBeReadNeverLoadsTheEngine) {
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("missing.htm"));
    TForm1 form;
    form.setDocumentArgument(QFile::encodeName(missing));
    QString report;
    withAnswers({readReport(report)}, [&] {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !report.isEmpty(); }));
    });
    EXPECT_EQ(report, QStringLiteral("Cannot open file ") + missing +
                          QStringLiteral(".\nNo such file or directory."));
    expectNoEngine(form);
}

TEST(PreviewLoading, ADocumentLoadsTheEngineBeforeTheFirstPreview) {
    const QString module = builtModule();
    ASSERT_FALSE(module.isEmpty());
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("page.htm")));
    putFile(path, "<html><head><title>Loaded</title></head><body><p>A page</p></body></html>");

    TForm1 form;
    form.setDocumentArgument(path);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->isEnabled(); }));

    // Once the window is idle, with no page change yet, the program's own rule has found and
    // loaded the module that this build made; the browser shows nothing yet.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mapped(module); }, 20000));
    EXPECT_TRUE(mapped(QStringLiteral("libQt6WebEngineCore")));
    EXPECT_EQ(pages->currentIndex(), 1);
    QWidget* view = previewWebView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(previewUrl(view).isEmpty());

    QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(previewWebView(), view);
    EXPECT_EQ(previewUrl(view), QUrl::fromLocalFile(QFile::decodeName(path)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return previewTitle(view) == "Loaded"; }, 20000));
}

} // namespace
