// The editor counts rows as its display shows them: a wrapped text line is several rows. Every
// case runs on the plain editor and with the markup highlighted.

#include "MemoWidget.h"
#include "CaretRowInsertion.h"

#include <QFontDatabase>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs every case twice, with markup highlighting off and on, against a shown widget of fixed
// size. Tests put bytes in with setText, place the caret with select, and compare the widget's
// answers with row starts measured from the screen by displayRowStarts. gtest builds a new fixture
// for each case, so no text, selection or undo record carries over.
class MemoWidgetTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        memo.setMarkupHighlighting(GetParam());
        memo.setEditorFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), Qt::black);
        memo.resize(300, 200);
        memo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    }

    void setText(const QByteArray& text) {
        memo.SendScintilla(QsciScintillaBase::SCI_SETTEXT, text.constData());
        // Pending layout and paint events are handled here, so that positions asked for next
        // belong to the new text.
        QCoreApplication::processEvents();
    }

    // The starts of the display rows of the text, found from where each byte is drawn.
    std::vector<qint64> displayRowStarts() {
        std::vector<qint64> starts;
        long lastY = -1;
        const long length = memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        // The end position is included, so an empty row after a final line break counts too.
        for (long position = 0; position <= length; ++position) {
            const long y =
                memo.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position);
            if (y != lastY)
                starts.push_back(position);
            lastY = y;
        }
        return starts;
    }

    // An anchor greater than the caret makes a selection drawn upwards; equal values only place
    // the caret.
    void select(long anchor, long caret) {
        memo.SendScintilla(QsciScintillaBase::SCI_SETSEL, anchor, caret);
    }

    MemoWidget memo;
};

// Tags, an attribute, a comment and an entity put changes of style inside the wrapped rows when
// highlighting is on.
const QByteArray wrappedLine =
    "<p class=\"greek\">alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu "
    "xi omicron pi rho <!-- sigma --> tau upsilon &amp; phi chi psi omega</p>";

TEST_P(MemoWidgetTest, RowStartsFollowTheDisplayedRowsOfAWrappedLine) {
    const QByteArray text = "first\r\n" + wrappedLine + "\r\nlast";
    setText(text);
    const std::vector<qint64> rows = displayRowStarts();
    // Five rows are "first", "last" and at least three of the wrapped line, so one of them has
    // wrapping on both sides.
    ASSERT_GE(rows.size(), 5u) << "the long line must wrap at this width";
    for (size_t row = 0; row + 1 < rows.size(); ++row) {
        for (qint64 position = rows[row]; position < rows[row + 1]; ++position) {
            if (text.at(position - 1) == '\r')
                continue; // no caret stands between CR and LF
            EXPECT_EQ(memo.collapseSelectionToRowStart(position), rows[row])
                << "position " << position;
            EXPECT_EQ(memo.selectionEnd(), rows[row]) << "position " << position;
            EXPECT_FALSE(memo.hasSelectedText());
        }
    }
}

// Each repetition is 35 bytes with spaces at offsets 16 and 34, so a row may start at 17 or 35 but
// not at 3 or 12, where a tag meets a word.
TEST_P(MemoWidgetTest, ContinuationRowsStartAfterASpaceEvenWhereTagsTouchWords) {
    QByteArray line;
    for (int word = 0; word < 12; ++word)
        line += "<b>alpha</b>beta <i>gamma</i>delta ";
    setText(line);
    const std::vector<qint64> rows = displayRowStarts();
    ASSERT_GE(rows.size(), 4u) << "the line must wrap at this width";
    for (size_t row = 1; row < rows.size(); ++row) {
        EXPECT_EQ(line.at(rows[row] - 1), ' ') << "row " << row << " at " << rows[row];
        EXPECT_NE(line.at(rows[row]), ' ') << "row " << row << " at " << rows[row];
    }
}

TEST_P(MemoWidgetTest, InsertingOnAContinuationRowSplitsTheLineThere) {
    setText(wrappedLine + "\r\nnext");
    const std::vector<qint64> rows = displayRowStarts();
    ASSERT_GE(rows.size(), 3u);
    const qint64 secondRow = rows[1];
    select(secondRow + 2, secondRow + 2);
    insertAboveCaretRow(memo, "A");
    insertAboveCaretRow(memo, "B");
    EXPECT_EQ(memo.documentText(),
              wrappedLine.left(secondRow) + "A\r\nB\r\n" + wrappedLine.mid(secondRow) + "\r\nnext");
    // Each insertion adds three bytes, the letter and CR LF, and leaves the caret after them: 2 *
    // 3 = 6.
    EXPECT_EQ(memo.selectionEnd(), secondRow + 6);
    EXPECT_FALSE(memo.hasSelectedText());
}

TEST_P(MemoWidgetTest, ASelectionMadeUpwardsCountsItsFurtherEnd) {
    setText("row0\r\nrow1\r\nrow2\r\nrow3");
    // Rows are six bytes apart, so 14 lies in row2, which starts at 12. The new line goes in there
    // and the caret ends at 12 + 3 = 15.
    select(14, 2);
    insertAboveCaretRow(memo, "L");
    EXPECT_EQ(memo.documentText(), "row0\r\nrow1\r\nL\r\nrow2\r\nrow3");
    EXPECT_EQ(memo.selectionEnd(), 15);
}

TEST_P(MemoWidgetTest, UndoDoesNotTakeAnInsertionBackNorCorruptTheText) {
    setText("");
    // Drops the record of setText, so undo cannot reach back to it.
    memo.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    QTest::keyClicks(&memo, "typed");
    insertAboveCaretRow(memo, "<br>");
    memo.undo();
    EXPECT_EQ(memo.documentText(), "<br>\r\ntyped");
}

TEST_P(MemoWidgetTest, KeepsZeroBytesAndBytesThatAreNotUtf8) {
    // The explicit length keeps the bytes after the zero, where a plain C string would end.
    const QByteArray bytes("a\0b\xff\xfe\r\nc", 8);
    setText("");
    insertAboveCaretRow(memo, bytes);
    EXPECT_EQ(memo.documentText(), bytes + "\r\n");
}

TEST_P(MemoWidgetTest, EnterTypesCrLfAndTabIsNotTyped) {
    setText("");
    QTest::keyClicks(&memo, "a");
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClick(&memo, Qt::Key_Tab);
    QTest::keyClicks(&memo, "b");
    EXPECT_EQ(memo.documentText(), "a\r\nb");
}

TEST_P(MemoWidgetTest, CharactersOutsideTheBmpAreTypedFromKeys) {
    setText("");
    QTest::keyClicks(&memo, "A");
    // A key of its own, as an X server sends it for a typed emoji.
    QTest::sendKeyEvent(QTest::KeyAction::Click, &memo, Qt::Key_unknown,
                        QString::fromUtf8("\xF0\x9F\x98\x80"), Qt::NoModifier);
    QTest::keyClicks(&memo, "B");
    // The literal is split because "\x80B" would be read as one hex escape.
    EXPECT_EQ(memo.documentText(), "A\xF0\x9F\x98\x80"
                                   "B");
}

INSTANTIATE_TEST_SUITE_P(PlainAndHighlighted, MemoWidgetTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Highlighted" : "Plain";
                         });

} // namespace
