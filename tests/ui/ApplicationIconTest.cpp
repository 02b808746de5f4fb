// The application's icon and desktop entry name, which the window and the desktop show.

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QPixmap>

namespace {

TEST(ApplicationIcon, HoldsEverySizeDrawnForIt) {
    const QIcon icon = QApplication::windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(sizes.contains(QSize(size, size)));
        const QPixmap pixmap = icon.pixmap(QSize(size, size));
        EXPECT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), QSize(size, size));
    }
}

TEST(ApplicationIcon, WindowsBelongToTheDesktopEntry) {
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("io.github.pagequill.Pagequill"));
}

} // namespace
