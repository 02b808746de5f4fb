// The editor holds a document byte for byte: a load keeps zero bytes and bytes that are not
// UTF-8, cannot be undone into a half state, and a read of the same text leaves the caret,
// selection and scroll position alone.

#include "DocumentFile.h"
#include "DocumentSession.h"
#include "MemoWidget.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A window whose open dialog always picks one path.
class OpenOnlyWindow : public DocumentWindow {
public:
    explicit OpenOnlyWindow(QByteArray path) : m_path(std::move(path)) {}
    std::optional<QByteArray> chooseFileToOpen() override { return m_path; }
    std::optional<QByteArray> chooseFileToSave() override { return std::nullopt; }
    CloseAnswer askToSaveChanges() override { return CloseAnswer::Cancel; }
    void showInPreview(const QByteArray&) override {}
    void enableDocumentControls() override {}

private:
    QByteArray m_path;
};

TEST(DocumentEditor, LoadKeepsEveryByteAndCannotBeUndone) {
    MemoWidget memo;
    memo.replaceText("typed before");
    const QByteArray text("zero\0byte \xFF\xFE \xC3(\r\n\0", 17);
    memo.replaceText(text);
    EXPECT_EQ(memo.bytes(), text);
    EXPECT_EQ(memo.documentText(), text);
    EXPECT_FALSE(memo.isUndoAvailable());
    memo.undo();
    EXPECT_EQ(memo.bytes(), text);
    EXPECT_EQ(memo.wrapMode(), QsciScintilla::WrapWhitespace);
}

// The same text read back, as after a page change, over an editor scrolled into it.
class DocumentEditorSession : public testing::Test {
protected:
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("page.htm")));
    MemoWidget memo;
    OpenOnlyWindow window{path};
    DocumentSession session{memo, window, ScratchFile(QFile::encodeName(folder.path()))};
};

TEST_F(DocumentEditorSession, ReadingTheSameTextLeavesCaretSelectionAndScroll) {
    QByteArray lines;
    for (int line = 0; line < 200; ++line)
        lines += "line " + QByteArray::number(line) + "\n";
    QFile file(QFile::decodeName(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines);
    file.close();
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

} // namespace
