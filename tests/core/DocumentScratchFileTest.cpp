// The scratch file lives in a folder of its owner's own inside a folder private to the user,
// is never written through a link planted at its place or at its folders', and is never
// shared by two owners: not two in one program, not two programs.

#include "Failures.h"
#include "FileHelpers.h"
#include "ScratchFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray folderOf(const QByteArray& path) {
    return path.left(path.lastIndexOf('/'));
}

mode_t modeOf(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 ? status.st_mode : 0;
}

// A second program with a scratch file of its own in `privateFolder`: it writes `text` to it
// and waits, running, until it is told to check that its file still holds the text, or until
// it is killed.
class OtherProgram {
public:
    OtherProgram(const QByteArray& privateFolder, const QByteArray& text) {
        if (::pipe(m_toTest) != 0 || ::pipe(m_toProgram) != 0)
            return;
        m_process = ::fork();
        if (m_process == 0)
            runProgram(privateFolder, text);
        ::close(m_toTest[1]);
        ::close(m_toProgram[0]);
        char buffer[4096];
        for (ssize_t count; (count = ::read(m_toTest[0], buffer, sizeof buffer)) > 0;)
            m_scratchPath.append(buffer, count);
    }
    ~OtherProgram() {
        if (m_process > 0)
            kill();
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // The program's scratch file, once it has written it.
    const QByteArray& scratchPath() const { return m_scratchPath; }

    // Whether the program still finds its text in its scratch file; it ends then.
    bool stillHasItsText() {
        ::close(m_toProgram[1]);
        int status = 0;
        ::waitpid(m_process, &status, 0);
        m_process = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Ends the program at once, as a crash would: it removes nothing.
    void kill() {
        ::kill(m_process, SIGKILL);
        ::waitpid(m_process, nullptr, 0);
        m_process = 0;
    }

private:
    [[noreturn]] void runProgram(const QByteArray& privateFolder, const QByteArray& text) {
        ::close(m_toTest[0]);
        ::close(m_toProgram[1]);
        const ScratchFile scratch(privateFolder);
        try {
            scratch.write(text);
        } catch (const Failure&) {
            ::_exit(2);
        }
        [[maybe_unused]] const ssize_t written =
            ::write(m_toTest[1], scratch.path().constData(), size_t(scratch.path().size()));
        ::close(m_toTest[1]);
        char ignored;
        [[maybe_unused]] const ssize_t told = ::read(m_toProgram[0], &ignored, 1);
        ::_exit(fileBytes(scratch.path()) == text ? 0 : 1);
    }

    int m_toTest[2] = {-1, -1};
    int m_toProgram[2] = {-1, -1};
    pid_t m_process = 0;
    QByteArray m_scratchPath;
};

class ScratchFileTest : public testing::Test {
protected:
    QByteArray pathOf(const QByteArray& name) const {
        return QFile::encodeName(folder.path()) + '/' + name;
    }
    void plantVictim() { putFile(victim, "someone's document"); }
    // What the report shows when a write is refused.
    QByteArray refusal() const {
        return reportOf<EFCreateError>([&] { scratch.write("scratch text"); });
    }
    QByteArray refusedBecause(const QByteArray& reason) const {
        return "Cannot create file " + scratch.path() + ".\n" + reason + '.';
    }

    QTemporaryDir folder;
    const QByteArray victim = pathOf("victim.htm");
    const QByteArray privateFolder = pathOf("pagequill");
    const ScratchFile scratch{privateFolder};
};

TEST_F(ScratchFileTest, IsTempHtmInAFolderOfItsOwnInsideThePrivateFolder) {
    EXPECT_TRUE(scratch.path().endsWith("/temp.htm"));
    EXPECT_EQ(folderOf(folderOf(scratch.path())), privateFolder);
    scratch.write("text");
    EXPECT_EQ(modeOf(privateFolder) & 0777, 0700u);
    EXPECT_EQ(modeOf(folderOf(scratch.path())) & 0777, 0700u);
    EXPECT_EQ(fileBytes(scratch.path()), "text");
    scratch.write("");
    EXPECT_EQ(fileBytes(scratch.path()), "");
}

// The folder is named after the program's process, and the path is known before any write.
TEST_F(ScratchFileTest, RuntimeFolderHoldsIt) {
    const QByteArray path = ScratchFile::inRuntimeFolder().path();
    const QByteArray ownFolder = QFileInfo(QFile::decodeName(folderOf(path))).fileName().toUtf8();
    EXPECT_TRUE(path.endsWith("/temp.htm"));
    EXPECT_TRUE(folderOf(folderOf(path)).endsWith("/pagequill"));
    EXPECT_TRUE(ownFolder.startsWith(QByteArray::number(::getpid()) + '-')) << ownFolder.data();
}

TEST_F(ScratchFileTest, LinkAtTheFilesPlaceIsRefused) {
    plantVictim();
    scratch.write("");
    ASSERT_EQ(::unlink(scratch.path().constData()), 0);
    ASSERT_EQ(::symlink(victim.constData(), scratch.path().constData()), 0);
    EXPECT_EQ(refusal(), refusedBecause("Too many levels of symbolic links"));
    EXPECT_EQ(fileBytes(victim), "someone's document");
}

TEST_F(ScratchFileTest, LinkAtThePrivateFoldersPlaceIsRefused) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("elsewhere")));
    ASSERT_EQ(::symlink(pathOf("elsewhere").constData(), privateFolder.constData()), 0);
    EXPECT_EQ(refusal(), refusedBecause("Not a directory"));
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("elsewhere"))).entryList(QDir::NoDotAndDotDot),
              QStringList());
}

// The owner's folder, once made, taken from its place while the program runs: the next write
// makes a new folder, writes there and leaves whatever stands at the old place alone.
struct LostFolder {
    const char* name;
    std::function<void(const QByteArray& ownFolder, const QByteArray& testFolder)> lose;
};

void PrintTo(const LostFolder& c, std::ostream* os) {
    *os << c.name;
}

class LostFolders : public ScratchFileTest, public testing::WithParamInterface<LostFolder> {};

TEST_P(LostFolders, AreReplacedByANewOne) {
    scratch.write("first");
    const QByteArray oldPath = scratch.path();
    const QByteArray testFolder = QFile::encodeName(folder.path());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("elsewhere")));
    putFile(pathOf("elsewhere/temp.htm"), "someone's document");
    GetParam().lose(folderOf(oldPath), testFolder);

    ASSERT_NO_THROW(scratch.write("second"));
    EXPECT_NE(scratch.path(), oldPath);
    EXPECT_EQ(folderOf(folderOf(scratch.path())), privateFolder);
    EXPECT_EQ(fileBytes(scratch.path()), "second");
    EXPECT_EQ(modeOf(folderOf(scratch.path())) & 0777, 0700u);
    EXPECT_EQ(fileBytes(pathOf("elsewhere/temp.htm")), "someone's document");
    scratch.write("third");
    EXPECT_EQ(fileBytes(scratch.path()), "third");
    scratch.remove();
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(scratch.path())));
    EXPECT_EQ(fileBytes(pathOf("elsewhere/temp.htm")), "someone's document");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LostFolders,
    testing::Values(
        LostFolder{"Removed",
                   [](const QByteArray& ownFolder, const QByteArray&) {
                       ASSERT_TRUE(QDir(QFile::decodeName(ownFolder)).removeRecursively());
                   }},
        LostFolder{"PrivateFolderRemoved",
                   [](const QByteArray& ownFolder, const QByteArray&) {
                       ASSERT_TRUE(
                           QDir(QFile::decodeName(folderOf(ownFolder))).removeRecursively());
                   }},
        LostFolder{
            "ReplacedByALink",
            [](const QByteArray& ownFolder, const QByteArray& testFolder) {
                ASSERT_EQ(::rename(ownFolder.constData(), (testFolder + "/moved").constData()), 0);
                ASSERT_EQ(::symlink((testFolder + "/elsewhere").constData(), ownFolder.constData()),
                          0);
            }},
        LostFolder{"ReplacedByAnotherFolder",
                   [](const QByteArray& ownFolder, const QByteArray&) {
                       ASSERT_TRUE(QDir(QFile::decodeName(ownFolder)).removeRecursively());
                       ASSERT_EQ(::mkdir(ownFolder.constData(), 0700), 0);
                   }}),
    [](const testing::TestParamInfo<LostFolder>& info) { return info.param.name; });

TEST_F(ScratchFileTest, FolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the folder away";
    ASSERT_EQ(::mkdir(privateFolder.constData(), 0777), 0);
    ASSERT_EQ(::chown(privateFolder.constData(), 65534, 65534), 0);
    EXPECT_EQ(refusal(), refusedBecause("The folder belongs to another user"));
}

TEST_F(ScratchFileTest, RemoveIgnoresAMissingFile) {
    scratch.remove();
    scratch.write("text");
    scratch.remove();
    EXPECT_FALSE(QFile::exists(QFile::decodeName(scratch.path())));
    scratch.remove();
}

// Two owners in one program, as two sessions: each its own file, and one's removal or end
// leaves the other's alone.
TEST_F(ScratchFileTest, TwoOwnersInOneProgramNeverShare) {
    scratch.write("first");
    {
        const ScratchFile second(privateFolder);
        EXPECT_NE(second.path(), scratch.path());
        second.write("second");
        EXPECT_EQ(fileBytes(scratch.path()), "first");
        second.remove();
        EXPECT_EQ(fileBytes(scratch.path()), "first");
        second.write("second again");
    }
    EXPECT_EQ(fileBytes(scratch.path()), "first");
    EXPECT_EQ(
        QDir(QFile::decodeName(privateFolder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
        1);
}

// Another program, running, writes its scratch file before this one makes and removes its own:
// the other's file keeps its text.
TEST_F(ScratchFileTest, TwoProgramsNeverShare) {
    OtherProgram other(privateFolder, "the other program's text");
    ASSERT_FALSE(other.scratchPath().isEmpty());
    scratch.write("this program's text");
    EXPECT_NE(scratch.path(), other.scratchPath());
    EXPECT_EQ(fileBytes(other.scratchPath()), "the other program's text");
    scratch.remove();
    EXPECT_TRUE(other.stillHasItsText());
}

// A program killed without removing anything: its folder is cleared away by the next owner's
// first write.
TEST_F(ScratchFileTest, FolderOfAProgramThatEndedIsRemoved) {
    OtherProgram ended(privateFolder, "left behind");
    ASSERT_FALSE(ended.scratchPath().isEmpty());
    ended.kill();
    ASSERT_EQ(fileBytes(ended.scratchPath()), "left behind");
    scratch.write("");
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(folderOf(ended.scratchPath()))));
    EXPECT_EQ(fileBytes(scratch.path()), "");
}

// Left folders are judged by their process ID and their lock: one whose process runs (its ID
// may have been reused) is kept, and so is one whose lock is held although no process of its ID
// runs here (a program in another PID namespace); only one with neither is removed.
TEST_F(ScratchFileTest, OnlyFoldersNoProgramHoldsAreRemoved) {
    ASSERT_EQ(::mkdir(privateFolder.constData(), 0700), 0);
    const QByteArray noSuchProcess = QByteArray::number(INT_MAX);
    for (const QByteArray& name : {QByteArray("1-1"), noSuchProcess + "-1", noSuchProcess + "-2"}) {
        ASSERT_EQ(::mkdir((privateFolder + '/' + name).constData(), 0700), 0);
        putFile(privateFolder + '/' + name + "/temp.htm", "left by " + name);
    }
    const int held =
        ::open((privateFolder + '/' + noSuchProcess + "-1").constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    scratch.write("");
    ::close(held);
    EXPECT_EQ(fileBytes(privateFolder + "/1-1/temp.htm"), "left by 1-1");
    EXPECT_EQ(fileBytes(privateFolder + '/' + noSuchProcess + "-1/temp.htm"),
              "left by " + noSuchProcess + "-1");
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(privateFolder + '/' + noSuchProcess + "-2")));
}

} // namespace
