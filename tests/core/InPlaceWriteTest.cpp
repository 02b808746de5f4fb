// An in-place write keeps the old content in a named backup beside the file until the new
// content is on disk: a write that fails after truncating the file puts the old content back, a
// put-back that fails keeps the backup and names it, and a crash in the write leaves it.

#include "InPlaceWrite.h"
#include "ChildProcess.h"
#include "Failures.h"
#include "FileDescriptor.h"
#include "FileHelpers.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Faults of an in-place write after its backup is made: the steps that follow are replaced by
// ones that fail the way a full disk or a dying disk does.
struct InPlaceFault {
    const char* name;
    InPlaceSteps steps;
    bool crashes;      // the process ends in the write, as in a crash
    bool backupKept;   // a backup beside the document holds the old content afterwards
    QByteArray report; // what the report shows, %1 the document's path and %2 the backup's
    QByteArray left;   // the document's content afterwards
};

void PrintTo(const InPlaceFault& c, std::ostream* os) {
    *os << c.name;
}

// Truncates the file and writes part of the text, then fails as on a full disk.
void failAfterTruncating(int fd, QByteArrayView text, const QByteArray& path) {
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), 4, 0) != 4)
        std::abort();
    throw EWriteError(path, systemReason(ENOSPC));
}

void crashAfterTruncating(int fd, QByteArrayView text, const QByteArray& path) {
    try {
        failAfterTruncating(fd, text, path);
    } catch (const EWriteError&) {
        ::_exit(0);
    }
}

bool failToPutBack(int, int, qint64) {
    return false;
}

class InPlaceFaults : public testing::TestWithParam<InPlaceFault> {
protected:
    QByteArray pathOf(const QByteArray& name) const {
        return QFile::encodeName(folder.path()) + '/' + name;
    }
    QStringList backups() const {
        return QDir(folder.path())
            .entryList(QStringList{QStringLiteral(".page.htm.pagequill-backup-*")},
                       QDir::Files | QDir::Hidden);
    }

    QTemporaryDir folder;
};

TEST_P(InPlaceFaults, LeaveTheOldContentWholeOrNamed) {
    const InPlaceFault& c = GetParam();
    const QByteArray path = pathOf("page.htm");
    putFile(path, "the document as last saved");
    const auto overwrite = [&] {
        const Descriptor file(::open(path.constData(), O_RDWR | O_CLOEXEC));
        overwriteKeepingOldContent(path, file.get(), "the new text", c.steps);
    };
    QByteArray report;
    if (c.crashes)
        failureInChild([] { return true; }, overwrite);
    else
        report = reportOf<EWriteError>(overwrite);
    EXPECT_EQ(fileBytes(path), c.left);
    const QStringList kept = backups();
    ASSERT_EQ(kept.size(), c.backupKept ? 1 : 0);
    const QByteArray backup = c.backupKept ? pathOf(QFile::encodeName(kept.first())) : "";
    if (c.backupKept) {
        EXPECT_EQ(fileBytes(backup), "the document as last saved");
    }
    if (!c.crashes) {
        EXPECT_EQ(report, QByteArray(c.report).replace("%1", path).replace("%2", backup));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InPlaceFaults,
    testing::Values(
        InPlaceFault{"WriteFailsAfterTruncating",
                     {failAfterTruncating, kInPlaceSteps.putBack},
                     false,
                     false,
                     "Stream write error in %1.\nNo space left on device.",
                     "the document as last saved"},
        InPlaceFault{"PuttingBackFails",
                     {failAfterTruncating, failToPutBack},
                     false,
                     true,
                     "Stream write error in %1: the file's previous content is kept in %2.\n"
                     "No space left on device.",
                     "the "},
        InPlaceFault{
            "CrashInTheWrite", {crashAfterTruncating, failToPutBack}, true, true, {}, "the "},
        InPlaceFault{"Succeeds", kInPlaceSteps, false, false, "<none>", "the new text"}),
    [](const testing::TestParamInfo<InPlaceFault>& info) { return info.param.name; });

} // namespace
