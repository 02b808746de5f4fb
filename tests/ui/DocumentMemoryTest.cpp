// After the process forks, the editor has the kernel take the write faults of its text's memory
// ahead of the typing: the fork must be seen on the window's thread whichever thread forked, and
// the memory handed over must be the whole text with its room, wherever the room stands.

#include "ForkWatch.h"
#include "MemoWidget.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(ForkWatchTest, AForkOnAnotherThreadIsToldOnTheWindowsThread) {
    QSignalSpy forked(&ForkWatch::instance(), &ForkWatch::forked);
    std::thread([] {
        const pid_t child = fork();
        if (child == 0)
            _exit(0);
        waitpid(child, nullptr, 0);
    }).join();
    ASSERT_TRUE(forked.wait(5000));
}

class DocumentMemoryTest : public testing::TestWithParam<long> {};

TEST_P(DocumentMemoryTest, HoldsTheWholeTextOnEitherSideOfTheRoom) {
    MemoWidget memo;
    const QByteArray text = QByteArray("<p>a row of the page</p>\r\n").repeated(4000);
    memo.replaceText(text);
    // An insertion takes the room to its place, and its deletion leaves the room there.
    const long room = GetParam() < 0 ? text.size() : GetParam();
    memo.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, room, "x");
    memo.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, room, 1L);
    ASSERT_EQ(memo.SendScintilla(QsciScintillaBase::SCI_GETGAPPOSITION), room);

    const auto [begin, end] = memo.documentMemory();
    ASSERT_GE(end - begin, text.size());
    EXPECT_EQ(QByteArrayView(begin, room), text.first(room));
    EXPECT_EQ(QByteArrayView(end - (text.size() - room), text.size() - room), text.sliced(room));
    EXPECT_EQ(memo.documentText(), text);
}

// The room at the start, inside the text and at its end (-1).
INSTANTIATE_TEST_SUITE_P(RoomPlaces, DocumentMemoryTest, testing::Values(0L, 1L, 54321L, -1L));

} // namespace
