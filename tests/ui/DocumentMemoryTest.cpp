// After the process forks, the editor has the kernel take the write faults of its text's memory
// ahead of the typing: the fork must be seen on the window's thread whichever thread forked, and
// the memory handed over must be the whole text with its room, wherever the room stands.

#include "ForkWatch.h"
#include "MemoWidget.h"

#include <QProcess>
#include <QSignalSpy>

#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The ways this process forks: the browser engine's launcher thread, and a program started for
// the desktop (a link opened in the browser), which QProcess forks twice for.
const std::pair<const char*, std::function<void()>> kForks[] = {
    {"AForkOnAnotherThread",
     [] {
         std::thread([] {
             const pid_t child = fork();
             if (child == 0)
                 _exit(0);
             waitpid(child, nullptr, 0);
         }).join();
     }},
    {"ADetachedProgram", [] { ASSERT_TRUE(QProcess::startDetached("true", {})); }},
};

class ForkWatchTest : public testing::TestWithParam<size_t> {};

TEST_P(ForkWatchTest, IsToldOnTheWindowsThread) {
    QSignalSpy forked(&ForkWatch::instance(), &ForkWatch::forked);
    kForks[GetParam()].second();
    ASSERT_TRUE(forked.wait(5000));
}

INSTANTIATE_TEST_SUITE_P(Forks, ForkWatchTest, testing::Range(size_t{0}, std::size(kForks)),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return kForks[info.param].first;
                         });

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
