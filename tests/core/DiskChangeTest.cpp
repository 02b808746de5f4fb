// What another program does to the open document's file meanwhile, met by each write of the
// document (the page change, Save, the close question's Yes): the other program's bytes are
// never lost unless the user chooses to write over them.

#include "DocumentFile.h"
#include "DocumentSession.h"
#include "FileHelpers.h"
#include "FileRecord.h"
#include "SessionFakes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DiskChangeFixture : public testing::Test {
protected:
    QByteArray pathOf(const QByteArray& name) const {
        return QFile::encodeName(folder.path()) + '/' + name;
    }
    // The document "page.htm" holding "saved\r\n", opened and then edited to "mine".
    void openAndEdit() {
        putFile(path, "saved\r\n");
        window.openChoices.push_back(path);
        session.open();
        window.shown.clear();
        editor.m_text = "mine";
    }

    QTemporaryDir folder;
    const QByteArray path = pathOf("page.htm");
    const QByteArray other = pathOf("other.htm");
    FakeEditor editor;
    FakeWindow window;
    const ScratchFile scratch{pathOf("private")};
    DocumentSession session{editor, window, scratch};
};

// What another program did to the file, and what the question names.
struct OtherProgram {
    const char* name;
    void (*act)(const QByteArray& path, const QByteArray& other);
    const char* happened; // after the path in the question
    const char* diskAfter;
};

void rewrite(const QByteArray& path, const QByteArray&) {
    putFile(path, "theirs\r\n");
}

// The same size, then the old modification time put back: only the bytes tell.
void rewriteInTheSameTick(const QByteArray& path, const QByteArray&) {
    struct stat before {};
    ::stat(path.constData(), &before);
    putFile(path, "SAVED\r\n");
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ::utimensat(AT_FDCWD, path.constData(), times, 0);
}

void append(const QByteArray& path, const QByteArray&) {
    QFile file(QFile::decodeName(path));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("appended\n");
}

void renameCopyOver(const QByteArray& path, const QByteArray& other) {
    putFile(other, "new copy");
    ASSERT_EQ(::rename(other.constData(), path.constData()), 0);
}

void replaceByLink(const QByteArray& path, const QByteArray& other) {
    putFile(other, "other file");
    ASSERT_EQ(::unlink(path.constData()), 0);
    ASSERT_EQ(::symlink(other.constData(), path.constData()), 0);
}

void PrintTo(const OtherProgram& c, std::ostream* os) {
    *os << c.name;
}

const OtherProgram kOtherPrograms[] = {
    {"Rewrote", rewrite, " was changed on disk by another program.", "theirs\r\n"},
    {"RewroteInTheSameTick", rewriteInTheSameTick, " was changed on disk by another program.",
     "SAVED\r\n"},
    {"Appended", append, " was changed on disk by another program.", "saved\r\nappended\n"},
    {"RenamedACopyOver", renameCopyOver, " was changed on disk by another program.", "new copy"},
    {"ReplacedByALink", replaceByLink, " was replaced by a link to %o.", "other file"},
};

class OtherProgramChanges : public DiskChangeFixture,
                            public testing::WithParamInterface<OtherProgram> {
protected:
    void actMeanwhile() { GetParam().act(path, other); }
    QByteArray expectedQuestion() const {
        return path + QByteArray(GetParam().happened).replace("%o", other);
    }
    void expectTheirBytesKept() {
        EXPECT_EQ(fileBytes(path), GetParam().diskAfter);
        EXPECT_EQ(window.diskQuestions, std::vector<QByteArray>{expectedQuestion()});
    }
};

// Cancel: nothing written; the page change shows the editor's text from the scratch file.
TEST_P(OtherProgramChanges, CancelledPageChangeWritesNothingAndShowsTheScratchFile) {
    openAndEdit();
    actMeanwhile();
    session.changePage();
    expectTheirBytesKept();
    EXPECT_EQ(fileBytes(scratch.path()), "mine");
    EXPECT_EQ(window.shown, std::vector<QByteArray>{scratch.path()});
    EXPECT_EQ(editor.m_text, "mine");
}

TEST_P(OtherProgramChanges, CancelledSaveWritesNothing) {
    openAndEdit();
    actMeanwhile();
    session.save();
    expectTheirBytesKept();
}

// Yes in the close question, then Cancel: the window stays open, the scratch file stays.
TEST_P(OtherProgramChanges, CancelledCloseIsAbandoned) {
    openAndEdit();
    session.newDocument();
    window.openChoices.push_back(path);
    session.open();
    editor.m_text = "mine";
    actMeanwhile();
    window.closeAnswer = CloseAnswer::Yes;
    EXPECT_THROW(session.close(), EAbort);
    expectTheirBytesKept();
    EXPECT_EQ(fileBytes(scratch.path()), "");
}

TEST_P(OtherProgramChanges, LoadFromDiskTakesTheirText) {
    openAndEdit();
    actMeanwhile();
    window.diskAnswer = DiskChangeAnswer::LoadFromDisk;
    session.changePage();
    expectTheirBytesKept();
    EXPECT_EQ(editor.m_text, normaliseLineBreaks(GetParam().diskAfter));
    EXPECT_EQ(window.shown, std::vector<QByteArray>{path});
    // Now read, the file is written without a question.
    editor.m_text = "mine after all";
    session.save();
    EXPECT_EQ(fileBytes(path), "mine after all");
    EXPECT_EQ(window.diskQuestions.size(), 1u);
}

TEST_P(OtherProgramChanges, OverwriteWritesTheEditorsText) {
    openAndEdit();
    actMeanwhile();
    window.diskAnswer = DiskChangeAnswer::Overwrite;
    session.changePage();
    EXPECT_EQ(fileBytes(path), "mine");
    EXPECT_EQ(window.shown, std::vector<QByteArray>{path});
    session.changePage();
    EXPECT_EQ(window.diskQuestions, std::vector<QByteArray>{expectedQuestion()});
}

// Text recovered from a copy written before the other program's change.
TEST_P(OtherProgramChanges, RecoveredTextAsksBeforeWritingOverTheirChange) {
    putFile(path, "saved\r\n");
    const FileRecord base = currentRecord(path);
    actMeanwhile();
    session.restore(path, "mine", base);
    session.changePage();
    expectTheirBytesKept();
    EXPECT_EQ(editor.m_text, "mine");
    EXPECT_EQ(window.shown, std::vector<QByteArray>{scratch.path()});
}

INSTANTIATE_TEST_SUITE_P(Cases, OtherProgramChanges, testing::ValuesIn(kOtherPrograms),
                         [](const testing::TestParamInfo<OtherProgram>& info) {
                             return info.param.name;
                         });

// An unedited text asks nothing: the page change shows the file as the other program left it,
// and a link put in its place still asks, as the next write would go to another file.
TEST_F(DiskChangeFixture, UneditedPageChangeTakesTheNewTextWithoutAQuestion) {
    openAndEdit();
    editor.m_text = "saved\r\n";
    append(path, other);
    session.changePage();
    EXPECT_EQ(fileBytes(path), "saved\r\nappended\n");
    EXPECT_EQ(editor.m_text, "saved\r\nappended\r\n");
    EXPECT_TRUE(window.diskQuestions.empty());
    EXPECT_EQ(window.shown, std::vector<QByteArray>{path});

    replaceByLink(path, other);
    session.changePage();
    EXPECT_EQ(window.diskQuestions.size(), 1u);
    EXPECT_EQ(fileBytes(other), "other file");
}

TEST_F(DiskChangeFixture, DeletedFileIsWrittenAgainWithoutAQuestion) {
    openAndEdit();
    ASSERT_EQ(::unlink(path.constData()), 0);
    session.changePage();
    EXPECT_EQ(fileBytes(path), "mine");
    EXPECT_TRUE(window.diskQuestions.empty());
}

// The same file open in two sessions: the second's save does not undo the first's.
TEST_F(DiskChangeFixture, SecondSessionOnTheSameFileAsksBeforeUndoingTheFirst) {
    openAndEdit();
    FakeEditor secondEditor;
    FakeWindow secondWindow;
    DocumentSession second(secondEditor, secondWindow, ScratchFile(pathOf("second")));
    secondWindow.openChoices.push_back(path);
    second.open();
    secondEditor.m_text = "second's";
    second.changePage();
    session.changePage();
    EXPECT_EQ(fileBytes(path), "second's");
    EXPECT_EQ(window.diskQuestions.size(), 1u);
    EXPECT_TRUE(secondWindow.diskQuestions.empty());
}

// A file rewritten with the bytes it had is no change; nor is the program's own write.
TEST_F(DiskChangeFixture, SameBytesAndOwnWritesAskNothing) {
    openAndEdit();
    session.changePage();
    putFile(path, "mine");
    session.changePage();
    editor.m_text = "edited again";
    session.save();
    session.changePage();
    EXPECT_EQ(fileBytes(path), "edited again");
    EXPECT_TRUE(window.diskQuestions.empty());
}

// Text recovered for a named document replaces the file as it was when the copy was written
// without a question, even at a page change; a copy that does not tell what the file was
// (written by an earlier version) asks before replacing any file there.
struct RecoveredCopy {
    const char* name;
    bool tellsTheFile;
    bool fileThere;
    bool asked;
};

void PrintTo(const RecoveredCopy& c, std::ostream* os) {
    *os << c.name;
}

class RecoveredText : public DiskChangeFixture,
                      public testing::WithParamInterface<RecoveredCopy> {};

TEST_P(RecoveredText, ReplacesOnlyTheFileItWasBasedOn) {
    putFile(path, "on disk");
    const std::optional<FileRecord> base =
        GetParam().tellsTheFile ? std::optional(currentRecord(path)) : std::nullopt;
    if (!GetParam().fileThere) {
        ASSERT_EQ(::unlink(path.constData()), 0);
    }
    session.restore(path, "recovered", base);
    session.changePage();
    EXPECT_EQ(fileBytes(path), GetParam().asked ? "on disk" : "recovered");
    EXPECT_EQ(window.diskQuestions.size(), GetParam().asked ? 1u : 0u);
    window.diskQuestions.clear();

    // Once written, a later change by another program is caught as ever.
    window.diskAnswer = DiskChangeAnswer::Overwrite;
    session.save();
    putFile(path, "theirs");
    window.diskAnswer = DiskChangeAnswer::Cancel;
    editor.m_text = "recovered, edited";
    session.save();
    EXPECT_EQ(fileBytes(path), "theirs");
    EXPECT_EQ(window.diskQuestions.back(), path + " was changed on disk by another program.");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecoveredText,
    testing::Values(RecoveredCopy{"UnchangedFile", true, true, false},
                    RecoveredCopy{"DeletedFile", true, false, false},
                    RecoveredCopy{"CopyWithoutARecord", false, true, true},
                    RecoveredCopy{"CopyWithoutARecordOfAGoneFile", false, false, false}),
    [](const testing::TestParamInfo<RecoveredCopy>& info) { return info.param.name; });

// A recovered text for a UTF-16 file is written back as UTF-16.
TEST_F(DiskChangeFixture, RecoveredTextKeepsTheFilesEncoding) {
    putFile(path, QByteArray("\xFF\xFEo\0n\0", 6));
    session.restore(path, "ok", currentRecord(path));
    session.save();
    EXPECT_EQ(fileBytes(path), QByteArray("\xFF\xFEo\0k\0", 6));
    EXPECT_TRUE(window.diskQuestions.empty());
}

// A missing file named on the command line, made by another program before the first write.
TEST_F(DiskChangeFixture, FileMadeWhereNoneWasIsAChange) {
    EXPECT_THROW(session.openArgument(path), EFOpenError);
    editor.m_text = "typed";
    putFile(path, "made meanwhile");
    session.save();
    EXPECT_EQ(fileBytes(path), "made meanwhile");
    EXPECT_EQ(window.diskQuestions,
              std::vector<QByteArray>{path + " was changed on disk by another program."});
}

// While the document is open: an unedited text takes the change at once, an edited one is
// left for the user to decide, and "Keep mine" lets the next write replace only that version.
TEST_F(DiskChangeFixture, NoticedChangesReloadUneditedTextOnly) {
    openAndEdit();
    editor.m_text = "saved\r\n";
    EXPECT_EQ(session.noticeDiskChange().kind, DocumentSession::DiskNotice::None);
    rewrite(path, other);
    EXPECT_EQ(session.noticeDiskChange().kind, DocumentSession::DiskNotice::Reloaded);
    EXPECT_EQ(editor.m_text, "theirs\r\n");

    editor.m_text = "mine";
    append(path, other);
    const DocumentSession::DiskNotice pending = session.noticeDiskChange();
    EXPECT_EQ(pending.kind, DocumentSession::DiskNotice::Pending);
    EXPECT_EQ(pending.what, path + " was changed on disk by another program.");
    EXPECT_TRUE(pending.canReload);
    EXPECT_EQ(editor.m_text, "mine");

    session.keepEditorText();
    session.changePage();
    EXPECT_EQ(fileBytes(path), "mine");
    append(path, other);
    session.save();
    EXPECT_EQ(window.diskQuestions.size(), 1u);

    ASSERT_EQ(::unlink(path.constData()), 0);
    const DocumentSession::DiskNotice deleted = session.noticeDiskChange();
    EXPECT_EQ(deleted.what, path + " was deleted.");
    EXPECT_FALSE(deleted.canReload);
}

// Another program writes the file while a question is open: the file is looked at again right
// before it is replaced, and the user asked again.
TEST_F(DiskChangeFixture, ChangesWhileAQuestionIsOpenAreAskedAbout) {
    openAndEdit();
    rewrite(path, other);
    window.diskAnswer = DiskChangeAnswer::Overwrite;
    window.meanwhile.push_back([&] { append(path, other); });
    window.meanwhile.push_back([&] { window.diskAnswer = DiskChangeAnswer::Cancel; });
    session.changePage();
    EXPECT_EQ(fileBytes(path), "theirs\r\nappended\n");
    EXPECT_EQ(window.diskQuestions.size(), 2u);
    EXPECT_EQ(window.shown, std::vector<QByteArray>{scratch.path()});

    // The same while the question about a file that is not text is open.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    putFile(path, png);
    session.reloadFromDisk();
    editor.m_text += "edited";
    window.diskQuestions.clear();
    window.writeNotText = true;
    window.meanwhile.push_back([&] { putFile(path, "theirs"); });
    session.save();
    EXPECT_EQ(fileBytes(path), "theirs");
    EXPECT_EQ(window.notTextQuestions.size(), 1u);
    EXPECT_EQ(window.diskQuestions.size(), 1u);
}

// "Keep mine" lets the next write replace the version the bar told of, not a later one.
TEST_F(DiskChangeFixture, KeepMineCoversOnlyTheVersionTheBarToldOf) {
    openAndEdit();
    rewrite(path, other);
    ASSERT_EQ(session.noticeDiskChange().kind, DocumentSession::DiskNotice::Pending);
    append(path, other);
    session.keepEditorText();
    session.changePage();
    EXPECT_EQ(fileBytes(path), "theirs\r\nappended\n");
    EXPECT_EQ(window.diskQuestions.size(), 1u);
}

TEST_F(DiskChangeFixture, ReloadTakesTheFileOverTheEdits) {
    openAndEdit();
    rewrite(path, other);
    session.reloadFromDisk();
    EXPECT_EQ(editor.m_text, "theirs\r\n");
    session.changePage();
    EXPECT_EQ(fileBytes(path), "theirs\r\n");
    EXPECT_TRUE(window.diskQuestions.empty());
}

} // namespace
