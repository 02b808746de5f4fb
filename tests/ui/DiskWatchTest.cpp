// The watch of the document's file: a burst of changes runs the handler once, and a change seen
// while a command holds the watch waits for the command to end.

#include "DiskWatch.h"
#include "FileHelpers.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(DiskWatch, AChangeSeenWhileHeldWaitsForTheRelease) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.htm"));
    putFile(path, "saved");
    int runs = 0;
    DiskWatch watch([&] { ++runs; });
    watch.watch(QFile::encodeName(path));
    auto* settled = watch.findChild<QTimer*>();
    ASSERT_TRUE(settled);
    QSignalSpy settles(settled, &QTimer::timeout);

    std::optional<DiskWatch::Hold> hold(std::in_place, watch);
    putFile(path, "theirs");
    ASSERT_TRUE(settles.wait());
    EXPECT_EQ(runs, 0);
    {
        const DiskWatch::Hold nested(watch);
        hold.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 0);
    }
    QTRY_COMPARE(runs, 1);
}

} // namespace
