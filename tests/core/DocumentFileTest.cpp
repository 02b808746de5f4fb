// The document file: line breaks normalised on reading, bytes kept exactly, what is not a
// regular file or is too large refused before a byte is read, a save that keeps what the file
// is, and a failed write that never damages the file it was meant to replace.

#include "DocumentFile.h"
#include "ChildProcess.h"
#include "Failures.h"
#include "FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <fcntl.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr qint64 kLargeCapacity = qint64(1) << 30;

// Users that are not root and own nothing else.
constexpr uid_t kOtherUser = 65533;
constexpr uid_t kNobody = 65534;

struct stat statusOf(const QByteArray& path) {
    struct stat status {};
    ::lstat(path.constData(), &status);
    return status;
}

mode_t modeOf(const QByteArray& path) {
    return statusOf(path).st_mode;
}

// Kills the test, with a message, if it is still running `seconds` from now: for a read that
// would wait forever or read for minutes.
class Deadline {
public:
    explicit Deadline(unsigned int seconds) { ::alarm(seconds); }
    ~Deadline() { ::alarm(0); }
};

struct BreakCase {
    const char* name;
    QByteArray read;
    QByteArray normalised;
};

void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.name;
}

class LineBreaks : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaks, LoneBreaksBecomeCrLfAndNothingElseChanges) {
    EXPECT_EQ(normaliseLineBreaks(GetParam().read), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreaks,
    testing::Values(
        BreakCase{"Empty", "", ""}, BreakCase{"NoBreak", "text", "text"},
        BreakCase{"CrLfKept", "a\r\nb\r\n", "a\r\nb\r\n"},
        BreakCase{"LfOnly", "a\nb\n", "a\r\nb\r\n"}, BreakCase{"CrOnly", "a\rb\r", "a\r\nb\r\n"},
        BreakCase{"LfCrIsTwoBreaks", "a\n\rb", "a\r\n\r\nb"},
        BreakCase{"CrBeforeCrLf", "a\r\r\nb", "a\r\n\r\nb"},
        BreakCase{"Mixed", "\na\rb\r\nc\n", "\r\na\r\nb\r\nc\r\n"},
        BreakCase{"ZeroBytesKept", QByteArray("a\0\nb\0", 5), QByteArray("a\0\r\nb\0", 6)},
        BreakCase{"NotUtf8Kept", "\xEF\xBB\xBF\xFF\xC3\n\xFE", "\xEF\xBB\xBF\xFF\xC3\r\n\xFE"}),
    [](const testing::TestParamInfo<BreakCase>& info) { return info.param.name; });

TEST(LineBreaks, TextNeedingNoChangeIsNotCopied) {
    const QByteArray text = QByteArray(1000, 'x') + "\r\n";
    EXPECT_EQ(normaliseLineBreaks(text).constData(), text.constData());
}

class DocumentFile : public testing::Test {
protected:
    QByteArray pathOf(const QByteArray& name) const {
        return QFile::encodeName(folder.path()) + '/' + name;
    }
    QTemporaryDir folder;
};

// Bytes that must survive a round trip exactly: the editor's text written, then read back.
TEST_F(DocumentFile, BytesSurviveWritingAndReading) {
    const QByteArray texts[] = {
        QByteArray(),
        "no final break",
        QByteArray("zero\0bytes\r\n\0", 13),
        "\xFF\xFE not UTF-8 \xC3\x28\r\n",
        "\xEF\xBB\xBF"
        "byte-order mark kept\r\n",
    };
    for (const QByteArray& text : texts) {
        const QByteArray path = pathOf("round.htm");
        writeDocumentFile(path, text);
        EXPECT_EQ(fileBytes(path), text);
        EXPECT_EQ(readDocumentFile(path, kLargeCapacity), text);
    }
}

TEST_F(DocumentFile, ReadingNormalisesBreaks) {
    putFile(pathOf("unix.htm"), "one\ntwo\rthree");
    EXPECT_EQ(readDocumentFile(pathOf("unix.htm"), kLargeCapacity), "one\r\ntwo\r\nthree");
}

// Paths are taken as given, blanks, quotes, non-ASCII characters and bytes that are not UTF-8
// included, and reported unchanged.
TEST_F(DocumentFile, PathsWithUnusualCharacters) {
    for (const QByteArray& name :
         {QByteArray("with blanks .htm"), QByteArray("\"quoted\" 'name'.htm"),
          QByteArray("p\xC3\xA4ge \xE2\x82\xAC.htm"), QByteArray("caf\xE9 latin-1.htm")}) {
        writeDocumentFile(pathOf(name), "x");
        EXPECT_EQ(readDocumentFile(pathOf(name), kLargeCapacity), "x");
        EXPECT_EQ(failureOf<EFOpenError>([&] { readDocumentFile(pathOf("no " + name), 9); }),
                  "Cannot open file " + pathOf("no " + name));
    }
}

// What cannot be read as the document, and the system's reason that the report gives on its
// second line.
TEST_F(DocumentFile, ReadingWhatCannotBeOpenedFailsAndSaysWhy) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    putFile(pathOf("plain"), "plain");
    ASSERT_EQ(::mkfifo(pathOf("fifo.htm").constData(), 0600), 0);
    ASSERT_EQ(::symlink("loop.htm", pathOf("loop.htm").constData()), 0);
    const ListeningSocket socket(pathOf("socket.htm"));
    ASSERT_TRUE(socket.isBound());
    const std::vector<std::pair<QByteArray, QByteArray>> cases = {
        {pathOf("missing.htm"), "No such file or directory"},
        {pathOf("missing/a.htm"), "No such file or directory"},
        {pathOf("sub"), "Is a directory"},
        {pathOf("plain/a.htm"), "Not a directory"},
        {pathOf("loop.htm"), "Too many levels of symbolic links"},
        {pathOf("fifo.htm"), "Not a regular file"},
        {pathOf("socket.htm"), "No such device or address"},
        {"/dev/null", "Not a regular file"},
    };
    for (const auto& [path, reason] : cases)
        EXPECT_EQ(reportOf<EFOpenError>([&] { readDocumentFile(path, kLargeCapacity); }),
                  "Cannot open file " + path + ".\n" + reason + '.')
            << path.constData();
}

// Root reads files without read permission: as root, the read runs as another user.
TEST_F(DocumentFile, ReadingAnUnreadableFileFails) {
    const QByteArray path = pathOf("secret.htm");
    putFile(path, "secret");
    ASSERT_EQ(::chmod(path.constData(), 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const QByteArray failure =
        failureInChild([] { return ::geteuid() != 0 || becomeUser(kNobody); },
                       [&] { readDocumentFile(path, kLargeCapacity); });
    if (failure == kCannotPrepare)
        GTEST_SKIP() << "this machine does not let root become another user";
    EXPECT_EQ(failure, "Cannot open file " + path + "\nPermission denied");
}

TEST_F(DocumentFile, TextBeyondCapacityIsRefused) {
    putFile(pathOf("four.htm"), "abcd");
    putFile(pathOf("grows.htm"), "a\nb");
    EXPECT_EQ(readDocumentFile(pathOf("four.htm"), 4), "abcd");
    EXPECT_EQ(readDocumentFile(pathOf("grows.htm"), 4), "a\r\nb");
    EXPECT_EQ(reportOf<EInvalidOperation>([&] { readDocumentFile(pathOf("four.htm"), 3); }),
              "Text exceeds memo capacity.\nThe text is 4 bytes; the editor holds at most 3 "
              "bytes.");
    // Three bytes on disk, four once the break is normalised.
    EXPECT_EQ(reportOf<EInvalidOperation>([&] { readDocumentFile(pathOf("grows.htm"), 3); }),
              "Text exceeds memo capacity.\nThe text is 4 bytes; the editor holds at most 3 "
              "bytes.");
}

// A FIFO with no writer or with a writer that never writes, a socket and endless devices: each
// refused at once, as a file that cannot be opened, without waiting for or reading a byte.
TEST_F(DocumentFile, WhatIsNotARegularFileIsRefusedAtOnce) {
    const QByteArray fifo = pathOf("fifo.htm");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QByteArray busyFifo = pathOf("busy fifo.htm");
    ASSERT_EQ(::mkfifo(busyFifo.constData(), 0600), 0);
    const int reader = ::open(busyFifo.constData(), O_RDONLY | O_NONBLOCK);
    const int silentWriter = ::open(busyFifo.constData(), O_WRONLY);
    ASSERT_GE(silentWriter, 0);
    const QByteArray socketPath = pathOf("socket.htm");
    const ListeningSocket socket(socketPath);
    ASSERT_TRUE(socket.isBound());
    ASSERT_EQ(::symlink("/dev/zero", pathOf("zero link.htm").constData()), 0);

    const Deadline deadline(20);
    for (const QByteArray& path :
         {fifo, busyFifo, socketPath, QByteArray("/dev/zero"), QByteArray("/dev/urandom"),
          QByteArray("/dev/null"), pathOf("zero link.htm")})
        EXPECT_EQ(failureOf<EFOpenError>([&] { readDocumentFile(path, INT_MAX); }),
                  "Cannot open file " + path)
            << path.constData();
    ::close(silentWriter);
    ::close(reader);
}

// A sparse file of 3 GiB, larger than the editor holds: refused by its size, before the
// gigabytes are read.
TEST_F(DocumentFile, FileLargerThanCapacityIsRefusedBeforeReading) {
    const QByteArray path = pathOf("huge.htm");
    putFile(path, "");
    ASSERT_EQ(::truncate(path.constData(), qint64(3) << 30), 0);
    const Deadline deadline(20);
    EXPECT_EQ(reportOf<EInvalidOperation>([&] { readDocumentFile(path, INT_MAX); }),
              "Text exceeds memo capacity.\nThe text is 3,221,225,472 bytes; the editor holds at "
              "most 2,147,483,647 bytes.");
}

TEST_F(DocumentFile, NewFileGetsTheUsualPermissions) {
    const mode_t mask = ::umask(022);
    writeDocumentFile(pathOf("new.htm"), "text");
    ::umask(mask);
    EXPECT_EQ(modeOf(pathOf("new.htm")) & 07777, 0644u);
}

TEST_F(DocumentFile, ReplacingKeepsPermissionsAndLinks) {
    const QByteArray path = pathOf("shared.htm");
    putFile(path, "old");
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
    ASSERT_EQ(::symlink(path.constData(), pathOf("link.htm").constData()), 0);
    writeDocumentFile(path, "new");
    EXPECT_EQ(modeOf(path) & 07777, 0640u);
    writeDocumentFile(pathOf("link.htm"), "through the link");
    EXPECT_TRUE(S_ISLNK(modeOf(pathOf("link.htm"))));
    EXPECT_EQ(fileBytes(path), "through the link");
}

struct RefusedWrite {
    const char* name;
    QByteArray path; // relative to the test's folder, which holds a folder "sub" and a file "plain"
    bool existing;   // whether a file with `mode` is there before
    mode_t mode;
    QByteArray reason; // the system's reason, the report's second line
};

void PrintTo(const RefusedWrite& c, std::ostream* os) {
    *os << c.name;
}

class RefusedWrites : public DocumentFile, public testing::WithParamInterface<RefusedWrite> {};

// A file that may not be written, a folder, or a place where no file can be made: the write is
// refused before anything changes, and the report says why. Root may write any file, so a file
// that carries no write permission is refused as the system refuses it to other users.
TEST_P(RefusedWrites, CannotCreateAndNothingChanges) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    putFile(pathOf("plain"), "plain");
    const QByteArray path = pathOf(GetParam().path);
    if (GetParam().existing) {
        putFile(path, "precious");
        ASSERT_EQ(::chmod(path.constData(), GetParam().mode), 0);
    }
    EXPECT_EQ(reportOf<EFCreateError>([&] { writeDocumentFile(path, "replacement"); }),
              "Cannot create file " + path + ".\n" + GetParam().reason + '.');
    if (GetParam().existing) {
        EXPECT_EQ(fileBytes(path), "precious");
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(),
              GetParam().existing ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWrites,
    testing::Values(
        RefusedWrite{"ReadOnlyFile", "read-only.htm", true, 0444, "Permission denied"},
        RefusedWrite{"NoPermissionAtAll", "locked.htm", true, 0000, "Permission denied"},
        RefusedWrite{"Folder", "sub", false, 0, "Is a directory"},
        RefusedWrite{"MissingFolder", "missing/new.htm", false, 0, "No such file or directory"},
        RefusedWrite{"UnderARegularFile", "plain/new.htm", false, 0, "Not a directory"}),
    [](const testing::TestParamInfo<RefusedWrite>& info) { return info.param.name; });

TEST_F(DocumentFile, FullDeviceIsWrittenInPlaceAndReportsTheShortWrite) {
    EXPECT_EQ(reportOf<EWriteError>([] { writeDocumentFile("/dev/full", "text"); }),
              "Stream write error in /dev/full.\nNo space left on device.");
    EXPECT_TRUE(S_ISCHR(modeOf("/dev/full")));
}

TEST_F(DocumentFile, PipeWithoutReaderIsNotReplaced) {
    const QByteArray path = pathOf("pipe.htm");
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    EXPECT_EQ(reportOf<EFCreateError>([&] { writeDocumentFile(path, "text"); }),
              "Cannot create file " + path + ".\nNo such device or address.");
    EXPECT_TRUE(S_ISFIFO(modeOf(path)));
}

TEST_F(DocumentFile, ShortWriteLeavesTheReplacedFileWhole) {
    const QByteArray path = pathOf("document.htm");
    putFile(path, "the document as last saved");
    {
        const FileSizeLimit limit(1024);
        EXPECT_EQ(
            reportOf<EWriteError>([&] { writeDocumentFile(path, QByteArray(100 * 1024, 'x')); }),
            "Stream write error in " + path + ".\nFile too large.");
    }
    EXPECT_EQ(fileBytes(path), "the document as last saved");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("document.htm")});
}

// An access control list as the kernel stores it in the file's attribute: read and write for
// the owner, read for user 1234, the group, the mask and others.
QByteArray accessControlList() {
    const auto entry = [](quint16 tag, quint16 permissions, quint32 id) {
        QByteArray bytes;
        bytes.append(reinterpret_cast<const char*>(&tag), 2);
        bytes.append(reinterpret_cast<const char*>(&permissions), 2);
        bytes.append(reinterpret_cast<const char*>(&id), 4);
        return bytes;
    };
    const quint32 version = 2;
    const quint32 anyone = 0xFFFFFFFF;
    return QByteArray(reinterpret_cast<const char*>(&version), 4) + entry(0x01, 6, anyone) +
           entry(0x02, 4, 1234) + entry(0x04, 4, anyone) + entry(0x10, 4, anyone) +
           entry(0x20, 4, anyone);
}

QByteArray attributeOf(const QByteArray& path, const char* name) {
    QByteArray value(256, Qt::Uninitialized);
    const ssize_t size = ::getxattr(path.constData(), name, value.data(), size_t(value.size()));
    return size < 0 ? QByteArray("<none>") : value.left(size);
}

// What a save must keep of the file it writes over. `prepare` makes the document, holding
// "old text", in the folder and returns the path to save it by, or nothing when this machine
// cannot make it; `expectKept` checks what was kept once "new text" is saved.
struct KeptIdentity {
    const char* name;
    std::function<std::optional<QByteArray>(const QByteArray& folder)> prepare;
    std::function<void(const QByteArray& folder)> expectKept;
};

void PrintTo(const KeptIdentity& c, std::ostream* os) {
    *os << c.name;
}

std::optional<QByteArray> documentIn(const QByteArray& folder) {
    putFile(folder + "/page.htm", "old text");
    return folder + "/page.htm";
}

class SavesKeep : public DocumentFile, public testing::WithParamInterface<KeptIdentity> {};

TEST_P(SavesKeep, WhatTheFileIs) {
    const QByteArray base = QFile::encodeName(folder.path());
    const std::optional<QByteArray> path = GetParam().prepare(base);
    if (!path)
        GTEST_SKIP() << "this machine cannot make the file (root, file system)";
    writeDocumentFile(*path, "new text");
    GetParam().expectKept(base);
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QStringList{QStringLiteral(".pagequill*"),
                                         QStringLiteral("*.pagequill-backup-*")},
                             QDir::Files | QDir::Hidden),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavesKeep,
    testing::Values(
        KeptIdentity{"HardLinkedNames",
                     [](const QByteArray& folder) {
                         documentIn(folder);
                         ::link((folder + "/page.htm").constData(),
                                (folder + "/other name.htm").constData());
                         return documentIn(folder).value();
                     },
                     [](const QByteArray& folder) {
                         EXPECT_EQ(fileBytes(folder + "/page.htm"), "new text");
                         EXPECT_EQ(fileBytes(folder + "/other name.htm"), "new text");
                         EXPECT_EQ(statusOf(folder + "/page.htm").st_nlink, 2u);
                     }},
        KeptIdentity{"UserAttribute",
                     [](const QByteArray& folder) -> std::optional<QByteArray> {
                         const QByteArray path = documentIn(folder).value();
                         if (::setxattr(path.constData(), "user.origin", "kept", 4, 0) != 0)
                             return std::nullopt;
                         return path;
                     },
                     [](const QByteArray& folder) {
                         EXPECT_EQ(attributeOf(folder + "/page.htm", "user.origin"), "kept");
                         EXPECT_EQ(fileBytes(folder + "/page.htm"), "new text");
                     }},
        KeptIdentity{"AccessControlList",
                     [](const QByteArray& folder) -> std::optional<QByteArray> {
                         const QByteArray path = documentIn(folder).value();
                         const QByteArray list = accessControlList();
                         if (::setxattr(path.constData(), "system.posix_acl_access",
                                        list.constData(), size_t(list.size()), 0) != 0)
                             return std::nullopt;
                         return path;
                     },
                     [](const QByteArray& folder) {
                         const QByteArray path = folder + "/page.htm";
                         EXPECT_EQ(attributeOf(path, "system.posix_acl_access"),
                                   accessControlList());
                         EXPECT_EQ(modeOf(path) & 07777, 0644u);
                         EXPECT_EQ(fileBytes(path), "new text");
                     }},
        KeptIdentity{"OwnerAndGroup",
                     [](const QByteArray& folder) -> std::optional<QByteArray> {
                         const QByteArray path = documentIn(folder).value();
                         if (::chown(path.constData(), kOtherUser, kNobody) != 0)
                             return std::nullopt;
                         ::chmod(path.constData(), 06664);
                         return path;
                     },
                     [](const QByteArray& folder) {
                         const struct stat status = statusOf(folder + "/page.htm");
                         EXPECT_EQ(status.st_uid, kOtherUser);
                         EXPECT_EQ(status.st_gid, kNobody);
                         EXPECT_EQ(status.st_mode & 07777, 06664u);
                         EXPECT_EQ(fileBytes(folder + "/page.htm"), "new text");
                     }},
        KeptIdentity{"StickyFolderOfAnotherUser",
                     [](const QByteArray& folder) -> std::optional<QByteArray> {
                         const QByteArray sticky = folder + "/shared";
                         ::mkdir(sticky.constData(), 0777);
                         const QByteArray path = documentIn(sticky).value();
                         if (::chmod(sticky.constData(), 01777) != 0 ||
                             ::chown(sticky.constData(), kNobody, kNobody) != 0 ||
                             ::chown(path.constData(), kOtherUser, kOtherUser) != 0)
                             return std::nullopt;
                         return path;
                     },
                     [](const QByteArray& folder) {
                         EXPECT_EQ(fileBytes(folder + "/shared/page.htm"), "new text");
                         EXPECT_EQ(statusOf(folder + "/shared/page.htm").st_uid, kOtherUser);
                     }},
        KeptIdentity{"DanglingLink",
                     [](const QByteArray& folder) {
                         ::symlink("missing.htm", (folder + "/link.htm").constData());
                         return folder + "/link.htm";
                     },
                     [](const QByteArray& folder) {
                         EXPECT_TRUE(S_ISLNK(modeOf(folder + "/link.htm")));
                         EXPECT_EQ(fileBytes(folder + "/missing.htm"), "new text");
                     }},
        KeptIdentity{"ChainOfLinksEndingInAnotherFolder",
                     [](const QByteArray& folder) {
                         ::mkdir((folder + "/sub").constData(), 0700);
                         ::symlink("../missing.htm", (folder + "/sub/second.htm").constData());
                         ::symlink("sub/second.htm", (folder + "/first.htm").constData());
                         return folder + "/first.htm";
                     },
                     [](const QByteArray& folder) {
                         EXPECT_TRUE(S_ISLNK(modeOf(folder + "/first.htm")));
                         EXPECT_TRUE(S_ISLNK(modeOf(folder + "/sub/second.htm")));
                         EXPECT_EQ(fileBytes(folder + "/missing.htm"), "new text");
                     }}),
    [](const testing::TestParamInfo<KeptIdentity>& info) { return info.param.name; });

TEST_F(DocumentFile, LoopOfLinksIsRefused) {
    ASSERT_EQ(::symlink("b.htm", pathOf("a.htm").constData()), 0);
    ASSERT_EQ(::symlink("a.htm", pathOf("b.htm").constData()), 0);
    EXPECT_EQ(reportOf<EFCreateError>([&] { writeDocumentFile(pathOf("a.htm"), "text"); }),
              "Cannot create file " + pathOf("a.htm") + ".\nToo many levels of symbolic links.");
}

// A hard-linked file is written in place; a write that stops short there puts the old content
// back, under both names.
TEST_F(DocumentFile, ShortWriteInPlaceLeavesTheOldContentWhole) {
    const QByteArray path = pathOf("document.htm");
    putFile(path, "the document as last saved");
    ASSERT_EQ(::link(path.constData(), pathOf("other name.htm").constData()), 0);
    {
        const FileSizeLimit limit(1024);
        EXPECT_EQ(
            reportOf<EWriteError>([&] { writeDocumentFile(path, QByteArray(100 * 1024, 'x')); }),
            "Stream write error in " + path + ".\nFile too large.");
    }
    EXPECT_EQ(fileBytes(path), "the document as last saved");
    EXPECT_EQ(fileBytes(pathOf("other name.htm")), "the document as last saved");
    EXPECT_EQ(statusOf(path).st_nlink, 2u);
}

// Saves that replace-and-rename cannot make keep the file, run as a process that lacks the
// right: another user, or root without the right to rename other users' files in a sticky
// folder. The file must keep its owner and stay the same file, or keep its old content when
// the write stops short.
struct InPlaceSave {
    const char* name;
    mode_t folderMode;
    uid_t fileOwner;
    mode_t fileMode;
    bool asNobody;        // otherwise root without the right to ignore the sticky bit
    rlim_t fileSizeLimit; // 0 for none
    const char* failure;  // "<none>" when the save succeeds; %s stands for the path
};

void PrintTo(const InPlaceSave& c, std::ostream* os) {
    *os << c.name;
}

class InPlaceSaves : public DocumentFile, public testing::WithParamInterface<InPlaceSave> {};

TEST_P(InPlaceSaves, KeepTheFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give files to other users";
    const InPlaceSave& c = GetParam();
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const QByteArray shared = pathOf("shared");
    ASSERT_EQ(::mkdir(shared.constData(), 0700), 0);
    ASSERT_EQ(::chmod(shared.constData(), c.folderMode), 0);
    ASSERT_EQ(::chown(shared.constData(), kNobody, kNobody), 0);
    const QByteArray path = shared + "/page.htm";
    putFile(path, "old text");
    ASSERT_EQ(::chown(path.constData(), c.fileOwner, c.fileOwner), 0);
    ASSERT_EQ(::chmod(path.constData(), c.fileMode), 0);
    const ino_t inode = statusOf(path).st_ino;

    // A state folder that the process may write in, for backups its document's folder cannot
    // hold.
    const QByteArray state = pathOf("state");
    ASSERT_EQ(::mkdir(state.constData(), 0700), 0);
    ASSERT_EQ(::chmod(state.constData(), 0777), 0);
    const QByteArray failure = failureInChild(
        [&] {
            ::setenv("XDG_STATE_HOME", state.constData(), 1);
            return c.asNobody ? becomeUser(kNobody) : dropCapability(CAP_FOWNER);
        },
        [&] {
            std::optional<FileSizeLimit> limit;
            if (c.fileSizeLimit)
                limit.emplace(c.fileSizeLimit);
            writeDocumentFile(path, QByteArray(4096, 'n'));
        });
    if (failure == kCannotPrepare)
        GTEST_SKIP() << "this machine does not let root drop its rights";
    EXPECT_EQ(failure, QByteArray(c.failure).replace("%s", path));
    EXPECT_EQ(fileBytes(path), failure == "<none>" ? QByteArray(4096, 'n') : "old text");
    EXPECT_EQ(statusOf(path).st_ino, inode);
    EXPECT_EQ(statusOf(path).st_uid, c.fileOwner);
    EXPECT_EQ(statusOf(path).st_mode & 07777, c.fileMode);
    EXPECT_EQ(QDir(QFile::decodeName(shared)).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("page.htm")});
    EXPECT_EQ(QDir(QFile::decodeName(state + "/pagequill")).entryList(QDir::Files | QDir::Hidden),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InPlaceSaves,
    testing::Values(
        InPlaceSave{"OwnerThatCannotBeGiven", 0777, kOtherUser, 0666, true, 0, "<none>"},
        InPlaceSave{"FolderThatCannotHoldATemporaryFile", 0755, kOtherUser, 0666, true, 0,
                    "<none>"},
        InPlaceSave{"RenameRefusedInAStickyFolder", 01777, kOtherUser, 0644, false, 0, "<none>"},
        InPlaceSave{"ShortWriteInAFolderThatCannotHoldATemporaryFile", 0755, kOtherUser, 0666, true,
                    1024, "Stream write error in %s\nFile too large"},
        InPlaceSave{"ShortWriteInAStickyFolder", 01777, kOtherUser, 0644, false, 1024,
                    "Stream write error in %s\nFile too large"},
        // The backup goes to the state folder.
        InPlaceSave{"FolderThatCannotHoldABackup", 0555, kOtherUser, 0666, true, 0, "<none>"},
        InPlaceSave{"ShortWriteInAFolderThatCannotHoldABackup", 0555, kOtherUser, 0666, true, 1024,
                    "Stream write error in %s\nFile too large"}),
    [](const testing::TestParamInfo<InPlaceSave>& info) { return info.param.name; });

} // namespace
