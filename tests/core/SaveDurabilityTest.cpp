// A save is on disk once it is reported done: the file's content and the name that holds it are
// synced, in an order that leaves, after a crash at any step, the old content or the new one
// whole, or the old one in a named backup beside the file. Every descriptor a save or a load
// opens is closed when a helper program starts.
//
// This program stands in for the C library's calls that write and sync (CallJournal.h), and
// checks at each of them that every descriptor then open beyond those of the test is
// close-on-exec.

#include "CallJournal.h"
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
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Descriptors found open without close-on-exec while a save or a load ran.
QByteArrayList inheritable;

// Records the calls of `action` on `folder`, crashing before call `crashAt` when it is not 0,
// and notes every descriptor then open beyond those of the test that is not close-on-exec.
QByteArrayList recorded(const QByteArray& folder, const std::function<void()>& action,
                        int crashAt = 0) {
    inheritable.clear();
    const QSet<int> descriptorsKept = openDescriptors();
    callJournal.onEachCall = [descriptorsKept] {
        inheritable += inheritableDescriptors(descriptorsKept);
    };
    callJournal.uniquePart = QRegularExpression(QStringLiteral("-[A-Za-z0-9]{6}$"));
    callJournal.uniquePartNote = QStringLiteral("-*");
    return callJournal.recorded(folder, action, crashAt);
}

} // namespace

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
        if (GetParam().path == SavePath::InPlace) {
            ASSERT_EQ(::link(document.constData(), (base + "/other name.htm").constData()), 0);
        }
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
    EXPECT_EQ(inheritable, QByteArrayList());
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
    EXPECT_EQ(inheritable, QByteArrayList());
    EXPECT_EQ(inheritableDescriptors(before), QByteArrayList());
}

} // namespace
