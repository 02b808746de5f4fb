// The document file: line breaks normalised on reading, bytes kept exactly, and a failed write
// that never damages the file it was meant to replace.

#include "DocumentFile.h"
#include "Failures.h"
#include "FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kLargeCapacity = qint64(1) << 30;

mode_t modeOf(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 ? status.st_mode : 0;
}

// The message of the failure `action` throws, or "<none>".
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

TEST_F(DocumentFile, ReadingWhatCannotBeOpenedFails) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    for (const QByteArray& path : {pathOf("missing.htm"), pathOf("sub"), pathOf("missing/a.htm")})
        EXPECT_EQ(failureOf<EFOpenError>([&] { readDocumentFile(path, kLargeCapacity); }),
                  "Cannot open file " + path)
            << path.constData();
}

TEST_F(DocumentFile, ReadingAnUnreadableFileFails) {
    const QByteArray path = pathOf("secret.htm");
    putFile(path, "secret");
    ::chmod(path.constData(), 0);
    if (::access(path.constData(), R_OK) == 0)
        GTEST_SKIP() << "this user reads files without read permission (root)";
    EXPECT_EQ(failureOf<EFOpenError>([&] { readDocumentFile(path, kLargeCapacity); }),
              "Cannot open file " + path);
}

TEST_F(DocumentFile, TextBeyondCapacityIsRefused) {
    putFile(pathOf("four.htm"), "abcd");
    putFile(pathOf("grows.htm"), "a\nb");
    EXPECT_EQ(readDocumentFile(pathOf("four.htm"), 4), "abcd");
    EXPECT_EQ(readDocumentFile(pathOf("grows.htm"), 4), "a\r\nb");
    EXPECT_EQ(failureOf<EInvalidOperation>([&] { readDocumentFile(pathOf("four.htm"), 3); }),
              "Text exceeds memo capacity");
    // Three bytes on disk, four once the break is normalised.
    EXPECT_EQ(failureOf<EInvalidOperation>([&] { readDocumentFile(pathOf("grows.htm"), 3); }),
              "Text exceeds memo capacity");
}

TEST_F(DocumentFile, EndlessDeviceIsRefusedAtCapacity) {
    EXPECT_EQ(failureOf<EInvalidOperation>([] { readDocumentFile("/dev/zero", 3 << 20); }),
              "Text exceeds memo capacity");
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
    QByteArray path; // relative to the test's folder
    bool existing;   // whether a file with `mode` is there before
    mode_t mode;
};

void PrintTo(const RefusedWrite& c, std::ostream* os) {
    *os << c.name;
}

class RefusedWrites : public DocumentFile, public testing::WithParamInterface<RefusedWrite> {};

// A file that may not be written, a folder, or a place where no file can be made: the write is
// refused before anything changes.
TEST_P(RefusedWrites, CannotCreateAndNothingChanges) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    const QByteArray path = pathOf(GetParam().path);
    if (GetParam().existing) {
        putFile(path, "precious");
        ASSERT_EQ(::chmod(path.constData(), GetParam().mode), 0);
    }
    EXPECT_EQ(failureOf<EFCreateError>([&] { writeDocumentFile(path, "replacement"); }),
              "Cannot create file " + path);
    if (GetParam().existing) {
        EXPECT_EQ(fileBytes(path), "precious");
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(),
              GetParam().existing ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWrites,
    testing::Values(RefusedWrite{"ReadOnlyFile", "read-only.htm", true, 0444},
                    RefusedWrite{"NoPermissionAtAll", "locked.htm", true, 0000},
                    RefusedWrite{"Folder", "sub", false, 0},
                    RefusedWrite{"MissingFolder", "missing/new.htm", false, 0}),
    [](const testing::TestParamInfo<RefusedWrite>& info) { return info.param.name; });

TEST_F(DocumentFile, FullDeviceIsWrittenInPlaceAndReportsTheShortWrite) {
    EXPECT_EQ(failureOf<EWriteError>([] { writeDocumentFile("/dev/full", "text"); }),
              "Stream write error");
    EXPECT_TRUE(S_ISCHR(modeOf("/dev/full")));
}

TEST_F(DocumentFile, PipeWithoutReaderIsNotReplaced) {
    const QByteArray path = pathOf("pipe.htm");
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    EXPECT_EQ(failureOf<EFCreateError>([&] { writeDocumentFile(path, "text"); }),
              "Cannot create file " + path);
    EXPECT_TRUE(S_ISFIFO(modeOf(path)));
}

// Limits the size of any file this process writes, so that a write stops short as on a full
// disk; restores the limit when it leaves scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int);
};

TEST_F(DocumentFile, ShortWriteLeavesTheReplacedFileWhole) {
    const QByteArray path = pathOf("document.htm");
    putFile(path, "the document as last saved");
    {
        const FileSizeLimit limit(1024);
        EXPECT_EQ(
            failureOf<EWriteError>([&] { writeDocumentFile(path, QByteArray(100 * 1024, 'x')); }),
            "Stream write error");
    }
    EXPECT_EQ(fileBytes(path), "the document as last saved");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("document.htm")});
}

TEST_F(DocumentFile, FileWithoutLinksIsWritten) {
    writeFileWithoutLinks(QFile::encodeName(folder.path()), "plain.htm", "shown", "text");
    EXPECT_EQ(fileBytes(pathOf("plain.htm")), "text");
}

TEST_F(DocumentFile, FileWithoutLinksRefusesLinksAtTheFileAndTheFolder) {
    const QByteArray target = pathOf("target.htm");
    putFile(target, "untouched");
    ASSERT_EQ(::symlink(target.constData(), pathOf("linked.htm").constData()), 0);
    ASSERT_EQ(::symlink(folder.path().toUtf8().constData(), pathOf("folder-link").constData()), 0);
    EXPECT_EQ(failureOf<EFCreateError>([&] {
                  writeFileWithoutLinks(QFile::encodeName(folder.path()), "linked.htm", "shown",
                                        "text");
              }),
              "Cannot create file shown");
    EXPECT_EQ(failureOf<EFCreateError>([&] {
                  writeFileWithoutLinks(pathOf("folder-link"), "fresh.htm", "shown", "text");
              }),
              "Cannot create file shown");
    EXPECT_EQ(fileBytes(target), "untouched");
    EXPECT_FALSE(QFile::exists(QFile::decodeName(pathOf("fresh.htm"))));
}

} // namespace
