// The editor holds a document byte for byte: a load keeps zero bytes and bytes that are not
// UTF-8, cannot be undone into a half state, keeps the document's settings, changes nothing
// when it fails, and a read of the same text leaves the caret, selection and scroll position
// alone.

#include "DocumentFile.h"
#include "DocumentSession.h"
#include "Failures.h"
#include "FileHelpers.h"
#include "MemoWidget.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <tuple>

// Allocations through operator new (Scintilla's, not Qt's byte arrays, which use malloc) of at
// least this many bytes fail while it is not zero, as when memory runs out loading a huge
// text. The sanitizer owns the allocator, so a sanitized build keeps the standard one.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAllocationsCanFail = false;
#else
constexpr bool kAllocationsCanFail = true;
std::atomic<std::size_t> failingAllocationSize{0};

void* operator new(std::size_t size) {
    const std::size_t failing = failingAllocationSize.load();
    if (failing != 0 && size >= failing)
        throw std::bad_alloc();
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
#endif

namespace {

// Makes allocations of `bytes` or more fail while in scope.
class FailingAllocations {
public:
    explicit FailingAllocations([[maybe_unused]] std::size_t bytes) {
#if !defined(__SANITIZE_ADDRESS__)
        failingAllocationSize = bytes;
#endif
    }
    ~FailingAllocations() {
#if !defined(__SANITIZE_ADDRESS__)
        failingAllocationSize = 0;
#endif
    }
};

constexpr std::size_t kHugeText = 8 << 20;

// A window whose open dialog picks `chosen`.
class OpenOnlyWindow : public DocumentWindow {
public:
    std::optional<QByteArray> chooseFileToOpen() override { return chosen; }
    std::optional<QByteArray> chooseFileToSave() override { return std::nullopt; }
    CloseAnswer askToSaveChanges() override { return CloseAnswer::Cancel; }
    DiskChangeAnswer askAboutDiskChange(const QByteArray&) override {
        return DiskChangeAnswer::Cancel;
    }
    bool askToWriteNotText(const QByteArray&, const QByteArray&) override { return false; }
    void showNotTextNotice(const QByteArray&, const QByteArray&) override {}
    void showInPreview(const QByteArray&) override {}
    void enableDocumentControls() override {}

    QByteArray chosen;
};

QByteArray numberedLines(int count) {
    QByteArray lines;
    for (int line = 0; line < count; ++line)
        lines += "line " + QByteArray::number(line) + "\r\n";
    return lines;
}

TEST(DocumentEditor, LoadKeepsEveryByteAndCannotBeUndone) {
    MemoWidget memo;
    memo.replaceText("typed before");
    const QByteArray text("zero\0byte \xFF\xFE \xC3(\r\n\0", 17);
    memo.replaceText(text);
    EXPECT_EQ(memo.documentText(), text);
    EXPECT_FALSE(memo.isUndoAvailable());
    memo.undo();
    EXPECT_EQ(memo.documentText(), text);
    EXPECT_EQ(memo.wrapMode(), QsciScintilla::WrapWhitespace);
}

// The settings Scintilla keeps with each document survive a load into a fresh document; the
// caret and the scroll position start at the top.
TEST(DocumentEditor, LoadKeepsTheDocumentSettings) {
    MemoWidget memo;
    memo.resize(300, 100);
    memo.setTabWidth(3);
    memo.replaceText(numberedLines(200));
    memo.setCursorPosition(150, 2);
    memo.setFirstVisibleLine(120);
    memo.replaceText(numberedLines(300));
    EXPECT_EQ(memo.eolMode(), QsciScintilla::EolWindows);
    EXPECT_TRUE(memo.isUtf8());
    EXPECT_EQ(memo.tabWidth(), 3);
    EXPECT_EQ(memo.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 0);
    EXPECT_EQ(memo.firstVisibleLine(), 0);
    EXPECT_TRUE(memo.SendScintilla(QsciScintillaBase::SCI_GETUNDOCOLLECTION));
    memo.SendScintilla(QsciScintillaBase::SCI_NEWLINE);
    EXPECT_TRUE(memo.documentText().startsWith("\r\nline 0"));
}

// A load that runs out of memory: the editor keeps its text, caret, selection, scroll
// position and settings.
TEST(DocumentEditor, FailedLoadLeavesTheEditorAsItWas) {
    if (!kAllocationsCanFail)
        GTEST_SKIP() << "the sanitizer owns the allocator";
    MemoWidget memo;
    memo.resize(300, 100);
    const QByteArray text = numberedLines(200);
    memo.replaceText(text);
    memo.setSelection(120, 2, 120, 5);
    memo.setFirstVisibleLine(100);
    const QByteArray huge(kHugeText, 'x');
    {
        const FailingAllocations outOfMemory(kHugeText / 2);
        EXPECT_THROW(memo.replaceText(huge), std::bad_alloc);
    }
    EXPECT_EQ(memo.documentText(), text);
    int lineFrom, indexFrom, lineTo, indexTo;
    memo.getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    EXPECT_EQ(std::make_tuple(lineFrom, indexFrom, lineTo, indexTo),
              std::make_tuple(120, 2, 120, 5));
    EXPECT_EQ(memo.firstVisibleLine(), 100);
    EXPECT_EQ(memo.eolMode(), QsciScintilla::EolWindows);
    EXPECT_EQ(memo.wrapMode(), QsciScintilla::WrapWhitespace);
    memo.replaceText(huge);
    EXPECT_EQ(memo.documentText().size(), qsizetype(kHugeText));
}

// The same text read back, as after a page change, over an editor scrolled into it.
class DocumentEditorSession : public testing::Test {
protected:
    QByteArray pathOf(const char* name) const {
        return QFile::encodeName(folder.filePath(QString::fromLatin1(name)));
    }

    QTemporaryDir folder;
    MemoWidget memo;
    OpenOnlyWindow window;
    DocumentSession session{memo, window, ScratchFile(QFile::encodeName(folder.path()))};
};

TEST_F(DocumentEditorSession, ReadingTheSameTextLeavesCaretSelectionAndScroll) {
    const QByteArray lines = numberedLines(200).replace("\r\n", "\n");
    window.chosen = pathOf("page.htm");
    putFile(window.chosen, lines);
    memo.resize(300, 100);
    memo.replaceText(normaliseLineBreaks(lines));
    memo.setSelection(120, 2, 120, 5);
    memo.setFirstVisibleLine(100);

    session.open();
    int lineFrom, indexFrom, lineTo, indexTo;
    memo.getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    EXPECT_EQ(std::make_tuple(lineFrom, indexFrom, lineTo, indexTo),
              std::make_tuple(120, 2, 120, 5));
    EXPECT_EQ(memo.firstVisibleLine(), 100);
}

// Open of a file that the editor runs out of memory loading: reported as too large, and the
// editor and the document's path stay as they were, so that a save writes the old document.
TEST_F(DocumentEditorSession, FailedLoadKeepsTheDocument) {
    if (!kAllocationsCanFail)
        GTEST_SKIP() << "the sanitizer owns the allocator";
    window.chosen = pathOf("page.htm");
    putFile(window.chosen, "the document");
    session.open();
    window.chosen = pathOf("huge.htm");
    putFile(window.chosen, QByteArray(kHugeText, 'x'));
    {
        const FailingAllocations outOfMemory(kHugeText / 2);
        EXPECT_EQ(failureOf<EInvalidOperation>([&] { session.open(); }),
                  "Text exceeds memo capacity");
    }
    EXPECT_EQ(memo.documentText(), "the document");
    EXPECT_EQ(session.currentFile(), pathOf("page.htm"));
    session.save();
    EXPECT_EQ(fileBytes(pathOf("page.htm")), "the document");
    EXPECT_EQ(fileBytes(pathOf("huge.htm")).size(), qsizetype(kHugeText));
}

} // namespace
