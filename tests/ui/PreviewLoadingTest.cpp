// A program that has shown no preview has loaded no part of the browser engine and made no
// OpenGL context for it; the first preview loads the engine's module and shows the file. Alone
// in its own test program, since any other window test may load the engine first.

#include "FileHelpers.h"
#include "Pagequill.h"
#include "PreviewView.h"

#include <QFileInfo>
#include <QOpenGLContext>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Whether a file whose path contains `name` is mapped into this process.
bool mapped(const QString& name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(maps.readAll()).contains(name);
}

TEST(PreviewLoading, TheEngineLoadsWithTheFirstPreview) {
    const QString module =
        QFileInfo(QStringLiteral(PAGEQUILL_BUILT_PREVIEW_MODULE)).canonicalFilePath();
    ASSERT_FALSE(module.isEmpty());
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("page.htm")));
    putFile(path, "<html><head><title>Loaded</title></head><body><p>A page</p></body></html>");

    TForm1 form;
    form.setDocumentArgument(path);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QCoreApplication::sendPostedEvents();
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_TRUE(pages->isEnabled());

    EXPECT_FALSE(mapped(module));
    EXPECT_FALSE(mapped(QStringLiteral("libQt6WebEngine")));
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);

    QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(pages->currentIndex(), 0);
    // The program's own rule found the module that this build made.
    EXPECT_TRUE(mapped(module));
    EXPECT_TRUE(mapped(QStringLiteral("libQt6WebEngineCore")));
    QWidget* view = previewWebView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(previewUrl(view), QUrl::fromLocalFile(QFile::decodeName(path)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return previewTitle(view) == "Loaded"; }, 20000));
}

} // namespace
