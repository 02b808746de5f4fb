// The recovery copy: what is read back from its file, whole, cut short or damaged; what the
// journal leaves on disk after each way a window hands it the text; what a crash before each of
// its writes and syncs leaves to recover; the rule for kept copies; and the lock that keeps two
// programs from taking each other's copies.
//
// This program stands in for the C library's calls that write and sync (CallJournal.h).

#include "RecoveryJournal.h"
#include "CallJournal.h"
#include "ChildProcess.h"
#include "FileHelpers.h"
#include "OpenDescriptors.h"
#include "RecoveryFolder.h"
#include "RecoveryFormat.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts noting the calls on `folder` afresh, crashing before call `crashAt` unless it is 0.
void record(const QByteArray& folder, int crashAt = 0) {
    callJournal.uniquePart = QRegularExpression(QStringLiteral("^[0-9]+-[0-9]+-[0-9]+\\."));
    callJournal.uniquePartNote = QStringLiteral("*.");
    callJournal.start(folder, crashAt);
}

} // namespace

namespace {

using recovery::Content;
using State = recovery::Content::State;

QByteArray copyOf(const QByteArrayList& records) {
    return recovery::kMagic.toByteArray() + records.join();
}

// A copy's records: the path, the text, two edits.
const QByteArrayList kRecords = {
    recovery::pathRecord("page.htm"), recovery::textRecord("<p>one</p>"),
    recovery::editRecord(3, 3, "two"), recovery::editRecord(10, 0, "\r\n<p>three</p>")};

TEST(RecoveryFormat, ReadsTheTextAsOfTheLastWholeRecord) {
    const QByteArray whole = copyOf(kRecords);
    Content content = recovery::read(whole);
    EXPECT_EQ(content.state, State::Whole);
    EXPECT_EQ(content.path, "page.htm");
    EXPECT_EQ(content.text, "<p>two</p>\r\n<p>three</p>");
    EXPECT_EQ(content.keptAt, 0);

    // Cut anywhere, as a crash leaves it: the text of the records before the cut.
    const qsizetype textEnds = recovery::kMagic.size() + kRecords[0].size() + kRecords[1].size();
    const qsizetype editEnds = textEnds + kRecords[2].size();
    for (qsizetype size = textEnds; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        content = recovery::read(whole.left(size));
        const bool betweenRecords = size == textEnds || size == editEnds;
        EXPECT_EQ(content.state, betweenRecords ? State::Whole : State::CutShort);
        EXPECT_EQ(content.text, size < editEnds ? "<p>one</p>" : "<p>two</p>");
    }
}

// What the file was when the text was last read or written: the latest record tells, and a
// copy without one (written by an earlier version) tells nothing.
TEST(RecoveryFormat, TellsWhatTheFileWasWhenTheTextWasReadOrWritten) {
    FileRecord read;
    read.exists = true;
    read.device = 2049;
    read.inode = 0x1234567890;
    read.size = 10;
    read.modifiedNanoseconds = 1765000000123456789;
    read.hash = ~size_t(7);
    FileRecord written = read;
    written.isLink = true;
    written.linkTarget = "/home/user/real.htm";
    written.size = 22;

    EXPECT_EQ(recovery::read(copyOf(kRecords)).file, std::nullopt);
    const QByteArray copy = copyOf({kRecords[0], kRecords[1], recovery::fileRecord(read),
                                    kRecords[2], kRecords[3], recovery::fileRecord(written)});
    Content content = recovery::read(copy);
    EXPECT_EQ(content.state, State::Whole);
    EXPECT_EQ(content.text, "<p>two</p>\r\n<p>three</p>");
    ASSERT_TRUE(content.file);
    EXPECT_EQ(*content.file, written);

    content = recovery::read(copy.chopped(1));
    EXPECT_EQ(content.state, State::CutShort);
    ASSERT_TRUE(content.file);
    EXPECT_EQ(*content.file, read);
}

struct BadCopy {
    const char* name;
    QByteArray bytes;
    State state;
    QByteArray text;
};

void PrintTo(const BadCopy& c, std::ostream* os) {
    *os << c.name;
}

class RecoveryFormatBadCopies : public testing::TestWithParam<BadCopy> {};

TEST_P(RecoveryFormatBadCopies, AreToldApart) {
    const Content content = recovery::read(GetParam().bytes);
    EXPECT_EQ(content.state, GetParam().state);
    EXPECT_EQ(content.text, GetParam().text);
}

QByteArray flipped(QByteArray bytes, qsizetype at) {
    bytes[at] = char(bytes[at] ^ 0x20);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecoveryFormatBadCopies,
    testing::Values(
        BadCopy{"Empty", "", State::Foreign, ""},
        BadCopy{"AnHtmlPage", "<html><body>page</body></html>", State::Foreign, ""},
        BadCopy{"MagicOnly", recovery::kMagic.toByteArray(), State::Damaged, ""},
        BadCopy{"CutInTheText", copyOf(kRecords).left(30), State::Damaged, ""},
        BadCopy{"AByteOfTheTextChanged", flipped(copyOf(kRecords), 40), State::Damaged, ""},
        BadCopy{"AByteOfAnEditChanged", flipped(copyOf(kRecords), copyOf(kRecords).size() - 2),
                State::CutShort, "<p>two</p>"},
        BadCopy{"AnEditOutsideTheText",
                copyOf({kRecords[0], kRecords[1], recovery::editRecord(8, 5, "x")}),
                State::CutShort, "<p>one</p>"},
        BadCopy{"AnEditBeforeAnyText", copyOf({kRecords[0], kRecords[2]}), State::Damaged, ""},
        BadCopy{"ATextWithoutAPath", copyOf({kRecords[1]}), State::Damaged, ""}),
    [](const testing::TestParamInfo<BadCopy>& info) { return info.param.name; });

TEST(RecoveryFormat, FirstLineSkipsBlankLines) {
    EXPECT_EQ(recovery::firstLine("\r\n   \r\n  <h1>Title</h1>  \r\nrest"), "<h1>Title</h1>");
    EXPECT_EQ(recovery::firstLine("\r\n \r\n"), "");
    EXPECT_EQ(recovery::firstLine(QByteArray(200, 'a'), 80), QByteArray(80, 'a'));
}

class RecoveryJournalTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    QByteArrayList copyFiles() const {
        return QDir(QFile::decodeName(folder))
            .entryList(QDir::Files | QDir::Hidden)
            .join(QLatin1Char('\n'))
            .toUtf8()
            .split('\n');
    }
    QList<recovery::Copy> copies() const { return recovery::unheldCopies(folder); }

    QTemporaryDir root;
    const QByteArray base = QFile::encodeName(root.path());
    const QByteArray folder = base + "/state/pagequill/recovery";
    const QByteArray document = base + "/page.htm";
};

// What the window hands over, and what a later start finds.
struct Session {
    const char* name;
    std::function<void(RecoveryJournal&, const QByteArray& document)> steps;
    QByteArray path; // "<document>" for the test's document; nothing found when "<none>"
    QByteArray text;
    QByteArray command;
};

void PrintTo(const Session& c, std::ostream* os) {
    *os << c.name;
}

class RecoveryJournalSessions : public RecoveryJournalTest,
                                public testing::WithParamInterface<Session> {};

TEST_P(RecoveryJournalSessions, LeaveTheTextToFind) {
    putFile(document, "saved");
    {
        RecoveryJournal journal(folder, nullptr);
        GetParam().steps(journal, document);
        journal.waitUntilWritten();
    }
    const QList<recovery::Copy> found = copies();
    if (GetParam().path == "<none>") {
        EXPECT_TRUE(found.isEmpty());
        return;
    }
    ASSERT_EQ(found.size(), 1);
    const Content& content = found.first().content;
    EXPECT_EQ(content.state, State::Whole);
    EXPECT_EQ(content.path, GetParam().path == "<document>" ? document : GetParam().path);
    EXPECT_EQ(content.text, GetParam().text);
    EXPECT_EQ(content.command, GetParam().command);
    EXPECT_EQ(content.keptAt > 0, !GetParam().command.isEmpty());
    struct stat status {};
    ASSERT_EQ(::stat(folder.constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(found.first().file.constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecoveryJournalSessions,
    testing::Values(
        Session{"TypedIntoAnEmptyText",
                [](RecoveryJournal& j, const QByteArray&) {
                    j.start("", "");
                    j.edit(0, 0, "ab");
                    j.edit(2, 0, "c");
                    j.edit(0, 1, "");
                },
                "", "bc", ""},
        Session{"AnEmptyTextLeavesNothing",
                [](RecoveryJournal& j, const QByteArray&) { j.start("", ""); }, "<none>", "", ""},
        Session{"SavedAsANewPath",
                [](RecoveryJournal& j, const QByteArray&) {
                    j.start("", "x");
                    j.setPath("new.htm");
                    j.edit(1, 0, "y");
                },
                "new.htm", "xy", ""},
        Session{"ManyEditsAreCompacted",
                [](RecoveryJournal& j, const QByteArray&) {
                    j.start("", "");
                    for (int i = 0; i < 2500; ++i) {
                        j.edit(i, 0, QByteArray(1, char('a' + i % 26)));
                        if (i % 7 == 0)
                            j.waitUntilWritten();
                    }
                },
                "", QByteArray("abcdefghijklmnopqrstuvwxyz").repeated(97).left(2500), ""},
        Session{"DiscardedUntitledTextIsKept",
                [](RecoveryJournal& j, const QByteArray&) {
                    j.start("", "draft");
                    j.discard("New");
                    j.start("", "");
                },
                "", "draft", "New"},
        Session{"DiscardedChangesToAFileAreKept",
                [](RecoveryJournal& j, const QByteArray& document) {
                    j.start(document, "saved");
                    j.edit(5, 0, "!");
                    j.discard("Close");
                },
                "<document>", "saved!", "Close"},
        Session{"DiscardedTextThatIsOnDiskGoes",
                [](RecoveryJournal& j, const QByteArray& document) {
                    j.start(document, "saved");
                    j.discard("Open");
                },
                "<none>", "", ""},
        Session{"DiscardedEmptyTextGoes",
                [](RecoveryJournal& j, const QByteArray&) {
                    j.start("", "a");
                    j.edit(0, 1, "");
                    j.discard("Close");
                },
                "<none>", "", ""},
        Session{"ACopyLeftUnchangedOnDiskIsNotOffered",
                [](RecoveryJournal& j, const QByteArray& document) { j.start(document, "saved"); },
                "<none>", "", ""},
        // The editor shows a UTF-16 file decoded: the file on disk is compared as shown.
        Session{"DiscardedTextOfAUtf16FileThatIsOnDiskGoes",
                [](RecoveryJournal& j, const QByteArray& document) {
                    putFile(document, QByteArray("\xFF\xFEs\0a\0v\0e\0d\0\n\0", 14));
                    j.start(document, "saved\r\n");
                    j.discard("Open");
                },
                "<none>", "", ""},
        Session{"AnUnchangedUtf16FileIsNotOffered",
                [](RecoveryJournal& j, const QByteArray& document) {
                    putFile(document, QByteArray("\xFE\xFF\0s\0a\0v\0e\0d", 12));
                    j.start(document, "saved");
                },
                "<none>", "", ""}),
    [](const testing::TestParamInfo<Session>& info) { return info.param.name; });

// The copy tells what the file was as it was last read or written, through a compaction too;
// text that is just that is not kept, as the file has it or had it.
TEST_F(RecoveryJournalTest, KeepsWhatTheFileWasThroughACompaction) {
    putFile(document, "saved");
    const FileRecord read = currentRecord(document);
    putFile(document, "written by this program");
    const FileRecord written = currentRecord(document);
    {
        RecoveryJournal journal(folder, nullptr);
        journal.start(document, "saved", read);
        journal.edit(5, 0, "!");
        journal.setBase(written);
        for (int i = 0; i < 1200; ++i)
            journal.edit(6 + i, 0, "x");
        journal.waitUntilWritten();
        ASSERT_LT(fileBytes(journal.file()).size(), 10000); // compacted: 1200 edits take 21600
        journal.discard("Close");
    }
    QList<recovery::Copy> found = copies();
    ASSERT_EQ(found.size(), 1);
    ASSERT_TRUE(found.first().content.file);
    EXPECT_EQ(*found.first().content.file, written);
    ASSERT_TRUE(recovery::discard(found.first().file));

    // Unedited text of a file another program changed since.
    putFile(document, "theirs");
    {
        RecoveryJournal journal(folder, nullptr);
        journal.start(document, "written by this program", written);
        journal.discard("Reload");
    }
    EXPECT_TRUE(copies().isEmpty());
}

// Every write reaches the disk with its sync, a new or rewritten copy under a temporary name
// renamed into place once synced, the folder synced after.
TEST_F(RecoveryJournalTest, SyncsEachWriteThenTheFolder) {
    RecoveryJournal journal(folder, nullptr);
    record(folder);
    journal.start("", "first text");
    journal.waitUntilWritten();
    journal.edit(0, 0, "a");
    journal.waitUntilWritten();
    journal.discard("New");
    journal.waitUntilWritten();
    callJournal.recording = false;
    EXPECT_EQ(
        callJournal.notes,
        (QByteArrayList{"write *.recovery.new", "fsync *.recovery.new",
                        "rename *.recovery.new -> *.recovery", "fsync <folder>", "write *.recovery",
                        "fsync *.recovery", "write *.recovery", "fsync *.recovery"}));
}

// A session whose copy is written whole, appended to, compacted once its edit outweighs the
// text, and kept: each step handed over on its own.
const QByteArray kLargeText = QByteArray("<p>a line</p>\r\n").repeated(100000);

void aSessionOfEveryStep(RecoveryJournal& journal) {
    journal.start("", kLargeText);
    journal.waitUntilWritten();
    journal.edit(0, kLargeText.size(), "small");
    journal.waitUntilWritten();
    journal.discard("New");
    journal.waitUntilWritten();
}

// A crash before each write, sync, rename or removal leaves a copy with a text the window had:
// nothing of what was synced before the crash is lost.
TEST_F(RecoveryJournalTest, CrashBeforeAnyStepLosesNothingSynced) {
    const QByteArray steps = failureInChild([] { return true; },
                                            [&] {
                                                RecoveryJournal journal(folder, nullptr);
                                                record(folder);
                                                aSessionOfEveryStep(journal);
                                                callJournal.recording = false;
                                                throw Failure(callJournal.notes.join('\n'));
                                            });
    ASSERT_EQ(steps.toStdString(),
              "write *.recovery.new\nfsync *.recovery.new\n"
              "rename *.recovery.new -> *.recovery\nfsync <folder>\n" // written whole
              "write *.recovery\nfsync *.recovery\n"                  // the edit
              "write *.recovery.new\nfsync *.recovery.new\n"
              "rename *.recovery.new -> *.recovery\nfsync <folder>\n" // compacted
              "write *.recovery\nfsync *.recovery");                  // kept
    QDir(QFile::decodeName(folder)).removeRecursively();
    for (int crashAt = 1; crashAt <= 12; ++crashAt) {
        SCOPED_TRACE(crashAt);
        failureInChild([] { return true; },
                       [&] {
                           RecoveryJournal journal(folder, nullptr);
                           record(folder, crashAt);
                           aSessionOfEveryStep(journal);
                       });
        const QList<recovery::Copy> found = copies();
        if (crashAt <= 3) {
            // The first copy was never renamed into place: nothing had been synced.
            EXPECT_TRUE(found.isEmpty());
        } else {
            ASSERT_EQ(found.size(), 1);
            EXPECT_TRUE(found.first().content.hasText());
            // Before the edit's sync its write may or may not be on disk; after, it is.
            const QByteArray& text = found.first().content.text;
            if (crashAt == 6) {
                EXPECT_TRUE(text == kLargeText || text == "small");
            } else {
                EXPECT_EQ(text, crashAt < 6 ? kLargeText : "small");
            }
        }
        EXPECT_TRUE(QDir(QFile::decodeName(folder)).entryList({"*.new"}, QDir::Files).isEmpty());
        QDir(QFile::decodeName(folder)).removeRecursively();
    }
}

// A copy that a running program holds is neither listed nor taken by another; once that program
// is gone, its copy is.
TEST_F(RecoveryJournalTest, ACopyIsHeldByItsProgramAlone) {
    int ready[2];
    int stop[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        RecoveryJournal journal(folder, nullptr);
        journal.start("", "the other program's text");
        journal.waitUntilWritten();
        const QByteArray file = journal.file();
        (void)!::write(ready[1], file.constData(), size_t(file.size()));
        char byte;
        (void)!::read(stop[0], &byte, 1);
        ::_exit(0); // as a kill would: the copy stays
    }
    char buffer[4096];
    const ssize_t size = ::read(ready[0], buffer, sizeof buffer);
    ASSERT_GT(size, 0);
    const QByteArray file(buffer, size);
    EXPECT_TRUE(copies().isEmpty());
    EXPECT_FALSE(recovery::readCopy(file));
    EXPECT_FALSE(recovery::discard(file));
    (void)!::write(stop[1], "x", 1);
    ::waitpid(child, nullptr, 0);
    const QList<recovery::Copy> found = copies();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().content.text, "the other program's text");
    const std::optional<Content> taken = recovery::readCopy(file);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->text, "the other program's text");
    EXPECT_TRUE(recovery::discard(file));
    EXPECT_TRUE(copies().isEmpty());
    for (int fd : {ready[0], ready[1], stop[0], stop[1]})
        ::close(fd);
}

// Foreign and damaged files are listed for what they are and left alone.
TEST_F(RecoveryJournalTest, FilesThatAreNoCopiesAreListedAndLeft) {
    ASSERT_TRUE(recovery::makeFolder(folder));
    putFile(folder + "/notes.txt", "not a copy");
    putFile(folder + "/1-2-3.recovery", copyOf(kRecords).left(30));
    const QList<recovery::Copy> found = copies();
    ASSERT_EQ(found.size(), 2);
    for (const recovery::Copy& copy : found)
        EXPECT_FALSE(copy.content.hasText()) << copy.file.constData();
    recovery::prune(folder, QDateTime::currentMSecsSinceEpoch());
    EXPECT_EQ(copies().size(), 2);
}

// A folder that cannot be written, and a write that stops short, stop the journal with one
// word each, however many changes follow.
TEST_F(RecoveryJournalTest, AFailedWriteStopsTheJournalWithOneWord) {
    const QByteArray answer =
        failureInChild([] { return becomeUser(65534); },
                       [&] {
                           int told = 0;
                           {
                               RecoveryJournal journal("/proc/pagequill-recovery",
                                                       [&](const QByteArray&) { ++told; });
                               journal.start("", "text");
                               for (int i = 0; i < 5; ++i)
                                   journal.edit(0, 0, "x");
                               journal.waitUntilWritten();
                           }
                           throw Failure("told " + QByteArray::number(told));
                       });
    if (answer != kCannotPrepare) {
        EXPECT_EQ(answer, "told 1");
    }

    const QByteArray full = failureInChild(
        [] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        [&] {
            QByteArrayList reasons;
            {
                RecoveryJournal journal(folder, [&](const QByteArray& why) { reasons += why; });
                journal.start("", "small");
                journal.waitUntilWritten();
                for (int i = 0; i < 10; ++i) {
                    journal.edit(0, 0, QByteArray(1000, 'x'));
                    journal.waitUntilWritten();
                }
            }
            throw Failure(reasons.join('|'));
        });
    EXPECT_EQ(full, "File too large");
    // The text synced before the disk filled is there to find.
    const QList<recovery::Copy> found = copies();
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found.first().content.text.endsWith("small"));
}

// The newest 20 or the last 30 days, whichever are more, within 200 MB but for the newest.
struct KeepCase {
    const char* name;
    QList<std::pair<int, qint64>> copies; // age in days and size in MB, newest first
    QList<int> beyond;                    // indexes of the copies let go
};

void PrintTo(const KeepCase& c, std::ostream* os) {
    *os << c.name;
}

class RecoveryKeepRule : public testing::TestWithParam<KeepCase> {};

TEST_P(RecoveryKeepRule, LetsGoOfTheOldest) {
    constexpr qint64 now = 100LL * 24 * 60 * 60 * 1000;
    QList<recovery::Copy> copies;
    QByteArrayList expected;
    for (qsizetype i = 0; i < GetParam().copies.size(); ++i) {
        recovery::Copy copy;
        copy.file = QByteArray::number(i);
        copy.time = now - GetParam().copies[i].first * 24LL * 60 * 60 * 1000 - i;
        copy.size = GetParam().copies[i].second * 1024 * 1024;
        copy.content.state = State::Whole;
        copies.append(copy);
    }
    for (const int index : GetParam().beyond)
        expected.append(QByteArray::number(index));
    EXPECT_EQ(recovery::beyondRule(copies, now), expected);
}

QList<std::pair<int, qint64>> manyCopies(int count, int ageInDays) {
    return QList<std::pair<int, qint64>>(count, {ageInDays, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecoveryKeepRule,
    testing::Values(KeepCase{"TwentyOldOnesStay", manyCopies(20, 90), {}},
                    KeepCase{"TheTwentyFirstOldOneGoes", manyCopies(21, 90), {20}},
                    KeepCase{"AllOfTheLastThirtyDaysStay", manyCopies(30, 29), {}},
                    KeepCase{
                        "TwoHundredMegabytesAtMost", {{0, 150}, {1, 40}, {2, 20}, {3, 10}}, {2}},
                    KeepCase{"TheNewestStaysHoweverLarge", {{0, 300}, {1, 1}}, {1}}),
    [](const testing::TestParamInfo<KeepCase>& info) { return info.param.name; });

} // namespace
