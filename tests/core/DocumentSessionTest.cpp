// The File commands, the close sequence, the command-line document and the page change, run
// over a scripted editor and window: each command's steps, what a failure keeps, and that no
// byte of any document is lost.

#include "DocumentSession.h"
#include "CurrentDirectory.h"
#include "Failures.h"
#include "FileHelpers.h"
#include "SessionFakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DocumentSessionTest : public testing::Test {
protected:
    QByteArray pathOf(const QByteArray& name) const {
        return QFile::encodeName(folder.path()) + '/' + name;
    }
    // A named document holding `text`, opened through the open dialog.
    QByteArray openDocument(const QByteArray& name, const QByteArray& text) {
        const QByteArray path = pathOf(name);
        putFile(path, text);
        window.openChoices.push_back(path);
        session.open();
        window.shown.clear();
        return path;
    }
    bool scratchExists() const { return QFile::exists(QFile::decodeName(scratchPath())); }
    QByteArray scratchPath() const { return scratch.path(); }

    QTemporaryDir folder;
    FakeEditor editor;
    FakeWindow window;
    // The session's scratch file, seen through a copy of it.
    const ScratchFile scratch{pathOf("private")};
    DocumentSession session{editor, window, scratch};
};

TEST_F(DocumentSessionTest, NewShowsAnEmptyUntitledDocumentFromTheScratchFile) {
    const QByteArray path = openDocument("page.htm", "<p>kept</p>");
    session.newDocument();
    EXPECT_EQ(editor.m_text, "");
    EXPECT_EQ(session.currentFile(), "");
    EXPECT_EQ(fileBytes(scratchPath()), "");
    EXPECT_EQ(window.shown, std::vector<QByteArray>{scratchPath()});
    EXPECT_TRUE(window.enabled);
    EXPECT_EQ(fileBytes(path), "<p>kept</p>");
}

// The scratch folder's place is taken by a file: New cannot write the scratch file, and
// neither a later Save nor a page change may write the emptied editor over the document.
TEST_F(DocumentSessionTest, FailedNewLosesNoDocument) {
    const QByteArray path = openDocument("page.htm", "<p>precious</p>");
    putFile(pathOf("private"), "not a folder");
    EXPECT_EQ(failureOf<EFCreateError>([&] { session.newDocument(); }),
              "Cannot create file " + scratchPath());
    EXPECT_EQ(editor.m_text, "");
    EXPECT_TRUE(window.shown.empty());
    session.save();
    EXPECT_THROW(session.changePage(), EFCreateError);
    EXPECT_EQ(fileBytes(path), "<p>precious</p>");
}

TEST_F(DocumentSessionTest, FailedNewFromNoDocumentEnablesNothing) {
    putFile(pathOf("private"), "not a folder");
    EXPECT_THROW(session.newDocument(), EFCreateError);
    EXPECT_FALSE(window.enabled);
}

TEST_F(DocumentSessionTest, OpenReadsShowsAndNamesTheDocument) {
    const QByteArray path = pathOf("unix breaks.htm");
    putFile(path, "a\nb\rc");
    window.openChoices.push_back(path);
    session.open();
    EXPECT_EQ(editor.m_text, "a\r\nb\r\nc");
    EXPECT_EQ(window.shown, std::vector<QByteArray>{path});
    EXPECT_EQ(session.currentFile(), path);
    EXPECT_TRUE(window.enabled);
    EXPECT_FALSE(scratchExists());
    EXPECT_EQ(fileBytes(path), "a\nb\rc");
}

// The opened text is in the editor when the preview fails to start: the document is the opened
// one, so that the next page change or Save writes it to its own file, not over the one before.
TEST_F(DocumentSessionTest, OpenWhosePreviewCannotStartNamesTheOpenedDocument) {
    const QByteArray first = openDocument("first.htm", "<p>first</p>");
    const QByteArray second = pathOf("second.htm");
    putFile(second, "<p>second</p>");
    window.openChoices.push_back(second);
    window.failPreview = true;
    EXPECT_THROW(session.open(), EInvalidOperation);
    EXPECT_EQ(session.currentFile(), second);
    EXPECT_TRUE(window.enabled);
    window.failPreview = false;
    session.changePage();
    EXPECT_EQ(fileBytes(first), "<p>first</p>");
    EXPECT_EQ(window.shown, std::vector<QByteArray>{second});
}

TEST_F(DocumentSessionTest, OpenOfTheSameTextLeavesTheEditorUntouched) {
    editor.m_text = "same\r\ntext";
    openDocument("same.htm", "same\ntext");
    EXPECT_EQ(editor.replacements, 0);
}

TEST_F(DocumentSessionTest, CancelledDialogsChangeNothing) {
    const QByteArray path = openDocument("page.htm", "text");
    window.openChoices.push_back(std::nullopt);
    window.saveChoices.push_back(std::nullopt);
    session.open();
    session.saveAs();
    EXPECT_EQ(session.currentFile(), path);
    EXPECT_TRUE(window.shown.empty());
}

struct BadOpen {
    const char* name;
    QByteArray path;         // relative to the test's folder unless absolute
    const char* report;      // what the failure report shows, %s the path
    bool failedLoad = false; // the editor runs out of memory loading the text
};

void PrintTo(const BadOpen& c, std::ostream* os) {
    *os << c.name;
}

// Files that cannot be read into an editor whose capacity is 32 bytes.
class FailedOpens : public DocumentSessionTest, public testing::WithParamInterface<BadOpen> {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("a folder")));
        putFile(pathOf("large.htm"), QByteArray(64, 'x'));
        putFile(pathOf("small.htm"), "small");
        ASSERT_EQ(::mkfifo(pathOf("fifo.htm").constData(), 0600), 0);
        ASSERT_TRUE(socket.isBound());
        editor.m_capacity = 32;
    }
    QByteArray badPath() const {
        return GetParam().path.startsWith('/') ? GetParam().path : pathOf(GetParam().path);
    }
    QByteArray expectedReport() const {
        return QByteArray(GetParam().report).replace("%s", badPath());
    }

    const ListeningSocket socket{pathOf("socket.htm")};
};

// A failed read leaves everything as it was: editor, path, preview and enabled states.
TEST_P(FailedOpens, ChangeNothing) {
    const QByteArray previous = openDocument("previous.htm", "previous text");
    window.enabled = false;
    editor.failReplacements = GetParam().failedLoad;
    window.openChoices.push_back(badPath());
    EXPECT_EQ(reportOf<Failure>([&] { session.open(); }), expectedReport());
    EXPECT_EQ(editor.m_text, "previous text");
    EXPECT_EQ(session.currentFile(), previous);
    EXPECT_TRUE(window.shown.empty());
    EXPECT_FALSE(window.enabled);
}

// Named on the command line, a file that is there but cannot be read does not become the
// document: the next page change writes the scratch file, never the editor's text over it. A
// missing file stays named, for the page change to create.
TEST_P(FailedOpens, AsTheArgumentAreNamedOnlyWhenMissing) {
    const bool missing = GetParam().path == "missing.htm";
    const QByteArray written = missing ? badPath() : scratchPath();
    editor.failReplacements = GetParam().failedLoad;
    EXPECT_EQ(reportOf<Failure>([&] { session.openArgument(badPath()); }), expectedReport());
    EXPECT_EQ(session.currentFile(), missing ? badPath() : QByteArray());
    EXPECT_TRUE(window.enabled);
    editor.failReplacements = false;
    editor.m_text = "typed";
    session.changePage();
    EXPECT_EQ(fileBytes(written), "typed");
    EXPECT_EQ(window.shown, std::vector<QByteArray>{written});
    EXPECT_EQ(fileBytes(pathOf("large.htm")), QByteArray(64, 'x'));
    EXPECT_EQ(fileBytes(pathOf("small.htm")), "small");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedOpens,
    testing::Values(
        BadOpen{"Missing", "missing.htm", "Cannot open file %s.\nNo such file or directory."},
        BadOpen{"Folder", "a folder", "Cannot open file %s.\nIs a directory."},
        BadOpen{"Fifo", "fifo.htm", "Cannot open file %s.\nNot a regular file."},
        BadOpen{"Socket", "socket.htm", "Cannot open file %s.\nNo such device or address."},
        BadOpen{"EndlessDevice", "/dev/zero", "Cannot open file %s.\nNot a regular file."},
        BadOpen{"BeyondCapacity", "large.htm",
                "Text exceeds memo capacity.\nThe text is 64 bytes; the editor holds at most 32 "
                "bytes."},
        BadOpen{"EditorOutOfMemory", "small.htm",
                "Text exceeds memo capacity.\nMemory ran out for the text of 5 bytes.", true}),
    [](const testing::TestParamInfo<BadOpen>& info) { return info.param.name; });

TEST_F(DocumentSessionTest, SaveWritesANamedDocumentAndNothingForAnUntitledOne) {
    session.newDocument();
    editor.m_text = "untitled";
    session.save();
    EXPECT_EQ(fileBytes(scratchPath()), "");

    const QByteArray path = openDocument("page.htm", "old");
    editor.m_text = QByteArray("new\0text", 8);
    session.save();
    EXPECT_EQ(fileBytes(path), QByteArray("new\0text", 8));
    EXPECT_TRUE(window.shown.empty());
}

TEST_F(DocumentSessionTest, SaveAsWritesAndRenamesWithoutRefreshingThePreview) {
    const QByteArray first = openDocument("first.htm", "first");
    const QByteArray second = pathOf("second.htm");
    putFile(second, "replaced without a question");
    editor.m_text = "edited";
    window.saveChoices.push_back(second);
    session.saveAs();
    EXPECT_EQ(fileBytes(second), "edited");
    EXPECT_EQ(fileBytes(first), "first");
    EXPECT_EQ(session.currentFile(), second);
    EXPECT_TRUE(window.shown.empty());
    session.changePage();
    EXPECT_EQ(window.shown, std::vector<QByteArray>{second});
}

// A read-only document and a document on a full disk, written by each command that writes the
// document: the right failure, the document's path kept, and the file as it was.
struct BadTarget {
    const char* name;
    bool readOnly; // a read-only document; otherwise one on a disk with room for 3 bytes
};

void PrintTo(const BadTarget& c, std::ostream* os) {
    *os << c.name;
}

class FailedWrites : public DocumentSessionTest, public testing::WithParamInterface<BadTarget> {
protected:
    // The document that cannot be written; from now on the disk is full.
    QByteArray target() {
        const QByteArray path = pathOf("target.htm");
        putFile(path, "text as it was");
        if (GetParam().readOnly)
            ::chmod(path.constData(), 0444);
        else
            fullDisk.emplace(3);
        return path;
    }
    QByteArray expectedReport(const QByteArray& path) const {
        return GetParam().readOnly ? "Cannot create file " + path + ".\nPermission denied."
                                   : "Stream write error in " + path + ".\nFile too large.";
    }
    void nameDocument(const QByteArray& path) { session.openArgument(path); }
    void expectUnchanged(const QByteArray& path) { EXPECT_EQ(fileBytes(path), "text as it was"); }

    std::optional<FileSizeLimit> fullDisk;
};

TEST_P(FailedWrites, SaveAsKeepsThePath) {
    const QByteArray path = openDocument("page.htm", "text");
    const QByteArray bad = target();
    window.saveChoices.push_back(bad);
    EXPECT_EQ(reportOf<Failure>([&] { session.saveAs(); }), expectedReport(bad));
    EXPECT_EQ(session.currentFile(), path);
    expectUnchanged(bad);
}

TEST_P(FailedWrites, SaveAndPageChangeShowNothing) {
    const QByteArray bad = target();
    nameDocument(bad);
    editor.m_text = "edited";
    EXPECT_EQ(reportOf<Failure>([&] { session.save(); }), expectedReport(bad));
    EXPECT_EQ(reportOf<Failure>([&] { session.changePage(); }), expectedReport(bad));
    EXPECT_TRUE(window.shown.empty());
    EXPECT_EQ(editor.m_text, "edited");
    expectUnchanged(bad);
}

TEST_P(FailedWrites, CloseWithYesIsAbandonedAndKeepsTheScratchFile) {
    session.newDocument();
    const QByteArray bad = target();
    nameDocument(bad);
    editor.m_text = "edited";
    window.closeAnswer = CloseAnswer::Yes;
    EXPECT_EQ(reportOf<Failure>([&] { session.close(); }), expectedReport(bad));
    EXPECT_TRUE(scratchExists());
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedWrites,
                         testing::Values(BadTarget{"ReadOnly", true}, BadTarget{"FullDisk", false}),
                         [](const testing::TestParamInfo<BadTarget>& info) {
                             return info.param.name;
                         });

TEST_F(DocumentSessionTest, UntitledDocumentClosesWithoutAQuestion) {
    session.newDocument();
    editor.m_text = "discarded";
    session.close();
    EXPECT_EQ(window.questions, 0);
    EXPECT_FALSE(scratchExists());
}

struct CloseCase {
    const char* name;
    CloseAnswer answer;
    QByteArray fileAfter;
    bool scratchAfter;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseAnswers : public DocumentSessionTest, public testing::WithParamInterface<CloseCase> {};

// The question is asked for a named document whether or not it changed.
TEST_P(CloseAnswers, DecideWhatIsWrittenAndRemoved) {
    session.newDocument();
    const QByteArray path = openDocument("page.htm", "saved");
    editor.m_text = "edited";
    window.closeAnswer = GetParam().answer;
    if (GetParam().answer == CloseAnswer::Cancel)
        EXPECT_THROW(session.close(), EAbort);
    else
        session.close();
    EXPECT_EQ(window.questions, 1);
    EXPECT_EQ(fileBytes(path), GetParam().fileAfter);
    EXPECT_EQ(scratchExists(), GetParam().scratchAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseAnswers,
                         testing::Values(CloseCase{"Yes", CloseAnswer::Yes, "edited", false},
                                         CloseCase{"No", CloseAnswer::No, "saved", false},
                                         CloseCase{"Cancel", CloseAnswer::Cancel, "saved", true}),
                         [](const testing::TestParamInfo<CloseCase>& info) {
                             return info.param.name;
                         });

TEST_F(DocumentSessionTest, EmptyArgumentDoesNothing) {
    session.openArgument(QByteArray());
    EXPECT_FALSE(window.enabled);
    EXPECT_EQ(session.currentFile(), "");
}

TEST_F(DocumentSessionTest, ArgumentIsReadButNotShown) {
    const QByteArray path = pathOf("page.htm");
    putFile(path, "text\n");
    session.openArgument(path);
    EXPECT_EQ(editor.m_text, "text\r\n");
    EXPECT_TRUE(window.shown.empty());
}

// A missing file named on the command line: reported, yet named and enabled, so that the
// first page change creates it.
TEST_F(DocumentSessionTest, MissingArgumentIsCreatedByThePageChange) {
    const QByteArray path = pathOf("new page.htm");
    EXPECT_EQ(failureOf<EFOpenError>([&] { session.openArgument(path); }),
              "Cannot open file " + path);
    EXPECT_EQ(session.currentFile(), path);
    EXPECT_TRUE(window.enabled);
    editor.m_text = "typed";
    session.changePage();
    EXPECT_EQ(fileBytes(path), "typed");
    EXPECT_EQ(window.shown, std::vector<QByteArray>{path});
}

TEST_F(DocumentSessionTest, RelativePathFollowsTheCurrentDirectory) {
    const CurrentDirectory restore;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("one")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("two")));
    putFile(pathOf("one/page.htm"), "first");
    QDir::setCurrent(folder.filePath(QStringLiteral("one")));
    session.openArgument("page.htm");
    QDir::setCurrent(folder.filePath(QStringLiteral("two")));
    session.changePage();
    EXPECT_EQ(session.currentFile(), "page.htm");
    EXPECT_EQ(fileBytes(pathOf("two/page.htm")), "first");
    EXPECT_EQ(fileBytes(pathOf("one/page.htm")), "first");
    EXPECT_EQ(window.shown, std::vector<QByteArray>{"page.htm"});
}

TEST_F(DocumentSessionTest, PageChangeOfAnUntitledDocumentWritesTheScratchFile) {
    session.newDocument();
    editor.m_text = QByteArray("\xFF\0<p>", 5);
    session.changePage();
    EXPECT_EQ(fileBytes(scratchPath()), QByteArray("\xFF\0<p>", 5));
    EXPECT_EQ(window.shown, (std::vector<QByteArray>{scratchPath(), scratchPath()}));
    EXPECT_EQ(editor.replacements, 0);
}

// A page change saves a named document, in both directions, even unchanged; a text that
// normalising changes comes back into the editor.
TEST_F(DocumentSessionTest, PageChangeSavesANamedDocumentAndReadsItBack) {
    const QByteArray path = openDocument("page.htm", "saved");
    session.changePage();
    EXPECT_EQ(fileBytes(path), "saved");
    editor.m_text = "lone\nbreak";
    session.changePage();
    EXPECT_EQ(fileBytes(path), "lone\nbreak");
    EXPECT_EQ(editor.m_text, "lone\r\nbreak");
    EXPECT_EQ(window.shown, (std::vector<QByteArray>{path, path}));
    EXPECT_FALSE(scratchExists());
}

} // namespace
