// A save is on disk once it is reported done: the file's content and the name that holds it are
// synced, in an order that leaves, after a crash at any step, the old content or the new one
// whole, or the old one in a named backup beside the file. Every descriptor a save or a load
// opens is closed when a helper program starts.
//
// The journal below stands in for the C library's fsync, rename, unlink, ftruncate and write in
// this test program: while it records, it notes each call made on the test's folder, checks
// that every descriptor then open beyond those of the test is close-on-exec, and can end the
// process just before a chosen call, as a crash would.

#include "ChildProcess.h"
#include "DocumentFile.h"
#include "FileDescriptor.h"
#include "FileHelpers.h"
#include "OpenDescriptors.h"
#include "ScratchFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Journal {
    bool recording = false;
    QByteArray folder;         // calls on paths below it are noted, relative to it
    QSet<int> descriptorsKept; // open before recording began
    int crashAt = 0;           // the call, counted from 1, before which the process ends
    int calls = 0;
    QByteArrayList notes;
    QByteArrayList inheritable; // descriptors found open without close-on-exec
};

Journal journal;

// The name of `path` below the journal's folder with its random part starred, "<folder>" for
// the folder itself; empty when it lies elsewhere.
QByteArray noteName(const QByteArray& path) {
    if (path == journal.folder)
        return "<folder>";
    if (!path.startsWith(journal.folder + '/'))
        return {};
    QString name = QFile::decodeName(path.mid(journal.folder.size() + 1));
    name.replace(QRegularExpression(QStringLiteral("-[A-Za-z0-9]{6}$")), QStringLiteral("-*"));
    return QFile::encodeName(name);
}

// Notes the call on `path`; ends the process when it is the call to crash at.
void note(const char* call, const QByteArray& path, const QByteArray& second = {}) {
    const QByteArray name = noteName(path);
    if (name.isEmpty())
        return;
    QByteArray entry = call + (' ' + name);
    if (!second.isEmpty())
        entry += " -> " + noteName(second);
    journal.inheritable += inheritableDescriptors(journal.descriptorsKept);
    // A write in several pieces is one step.
    if (!journal.notes.isEmpty() && journal.notes.last() == entry)
        return;
    if (++journal.calls == journal.crashAt)
        ::_exit(0);
    journal.notes.append(entry);
}

// Records the calls of `action` on `folder`, crashing before call `crashAt` when it is not 0.
QByteArrayList recorded(const QByteArray& folder, const std::function<void()>& action,
                        int crashAt = 0) {
    journal = Journal{true, folder, openDescriptors(), crashAt};
    try {
        action();
    } catch (...) {
        journal.recording = false;
        throw;
    }
    journal.recording = false;
    return journal.notes;
}

} // namespace

extern "C" {
int fsync(int fd) {
    if (journal.recording)
        note("fsync", pathOfDescriptor(fd));
    return int(::syscall(SYS_fsync, fd));
}
int rename(const char* from, const char* to) {
    if (journal.recording)
        note("rename", from, to);
    return int(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}
int unlink(const char* path) {
    if (journal.recording)
        note("unlink", path);
    return int(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}
int unlinkat(int folder, const char* name, int flags) {
    if (journal.recording)
        note("unlinkat", pathOfDescriptor(folder) + '/' + name);
    return int(::syscall(SYS_unlinkat, folder, name, flags));
}
int ftruncate(int fd, off_t length) {
    if (journal.recording)
        note("ftruncate", pathOfDescriptor(fd));
    return int(::syscall(SYS_ftruncate, fd, length));
}
ssize_t write(int fd, const void* buffer, size_t size) {
    if (journal.recording)
        note("write", pathOfDescriptor(fd));
    return ::syscall(SYS_write, fd, buffer, size);
}
}

namespace {

// The ways a save writes a file, each with what it leaves on disk after a crash.
enum class SavePath { Rename, InPlace, NewFile };

struct DurableSave {
    const char* name;
    SavePath path;
    QByteArrayList steps; // as the journal notes them
};

void PrintTo(const DurableSave& c, std::ostream* os) {
    *os << c.name;
}

class DurableSaves : public testing::TestWithParam<DurableSave> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        prepare();
    }
    // The document as the save finds it, in a folder holding nothing else.
    void prepare() {
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(folder.filePath(name));
        if (GetParam().path == SavePath::NewFile)
            return;
        putFile(document, "old text");
        // A second name makes the save write the file in place.
        if (GetParam().path == SavePath::InPlace)
            ASSERT_EQ(::link(document.constData(), (base + "/other name.htm").constData()), 0);
    }

    // The backups beside the document.
    QStringList backups() const {
        return QDir(folder.path())
            .entryList(QStringList{QStringLiteral(".page.htm.pagequill-backup-*")},
                       QDir::Files | QDir::Hidden);
    }

    QTemporaryDir folder;
    const QByteArray base = QFile::encodeName(folder.path());
    const QByteArray document = base + "/page.htm";
    const QByteArray newText = QByteArray(8192, 'n');
};

// The content is synced before the name that makes it the document's, and the folder after
// that name changed; the old content is synced, with its backup's name, before the file is
// changed in place, and its backup is removed only once the new content is synced.
TEST_P(DurableSaves, SyncContentThenNames) {
    const QByteArrayList steps = recorded(base, [&] { writeDocumentFile(document, newText); });
    EXPECT_EQ(steps, GetParam().steps);
    EXPECT_EQ(fileBytes(document), newText);
    EXPECT_EQ(backups(), QStringList());
    EXPECT_EQ(journal.inheritable, QByteArrayList());
}

// A crash before each step in turn leaves the old content or the new one whole, or, written in
// place, the old content whole in a backup beside the document; a new file is missing, or
// holds the start of its text.
TEST_P(DurableSaves, CrashAtAnyStepLosesNoSavedText) {
    const int steps = int(GetParam().steps.size());
    for (int crashAt = 1; crashAt <= steps; ++crashAt) {
        SCOPED_TRACE("crash before " + GetParam().steps[crashAt - 1].toStdString());
        prepare();
        failureInChild([] { return true; },
                       [&] {
                           recorded(
                               base, [&] { writeDocumentFile(document, newText); }, crashAt);
                       });
        const QByteArray found = fileBytes(document);
        switch (GetParam().path) {
        case SavePath::Rename:
            EXPECT_TRUE(found == "old text" || found == newText) << found.left(20).constData();
            break;
        case SavePath::InPlace: {
            const QStringList kept = backups();
            if (found != "old text") {
                ASSERT_EQ(kept.size(), 1);
                EXPECT_EQ(fileBytes(folder.filePath(kept.first())), "old text");
            }
            break;
        }
        case SavePath::NewFile:
            EXPECT_TRUE(found == "<missing>" || newText.startsWith(found));
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DurableSaves,
    testing::Values(DurableSave{"Rename",
                                SavePath::Rename,
                                {"write .pagequill-*", "fsync .pagequill-*",
                                 "rename .pagequill-* -> page.htm", "fsync <folder>"}},
                    DurableSave{"InPlace",
                                SavePath::InPlace,
                                {"fsync .page.htm.pagequill-backup-*", "fsync <folder>",
                                 "write page.htm", "ftruncate page.htm", "fsync page.htm",
                                 "unlink .page.htm.pagequill-backup-*"}},
                    DurableSave{"NewFile",
                                SavePath::NewFile,
                                {"write page.htm", "fsync page.htm", "fsync <folder>"}}),
    [](const testing::TestParamInfo<DurableSave>& info) { return info.param.name; });

// A load and the scratch file's writes leave no descriptor that a helper program would inherit,
// neither while they run nor after; the scratch file holds its folder open for its life. The
// first write clears away the folder a program that no longer runs left behind.
TEST(Descriptors, LoadsAndScratchWritesAreCloseOnExec) {
    QTemporaryDir folder;
    const QByteArray base = QFile::encodeName(folder.path());
    putFile(base + "/page.htm", "text");
    const QByteArray abandoned = base + "/pagequill/" + QByteArray::number(INT_MAX) + "-1";
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(abandoned)));
    putFile(abandoned + "/temp.htm", "left behind");
    const QSet<int> before = openDescriptors();
    const ScratchFile scratch(base + "/pagequill");
    recorded(base, [&] {
        EXPECT_EQ(readDocumentFile(base + "/page.htm", 1 << 20), "text");
        scratch.write("scratch");
        scratch.write("again");
    });
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(abandoned)));
    EXPECT_EQ(journal.inheritable, QByteArrayList());
    EXPECT_EQ(inheritableDescriptors(before), QByteArrayList());
}

} // namespace
