// The rule by which every fragment line enters the document: above the row holding the end of
// the selection, counting display rows.

#include "CaretRowInsertion.h"
#include "FixedWidthEditor.h"

#include <gtest/gtest.h>

namespace {

// Positions are byte offsets into the text, where a line break counts as two bytes.
struct InsertionCase {
    const char* name;
    QByteArray text;
    qint64 width; // bytes per display row
    // May be greater than the caret, for a selection made upwards: the line goes above the row of
    // the larger offset either way, so 14 to 26 and 26 to 14 expect the same result.
    qint64 anchor;
    qint64 caret;
    std::vector<QByteArray> lines;
    QByteArray expectedText;
    // The offset just past the last inserted line's break: a one-byte line put in at 24 takes
    // three bytes, which gives 27.
    qint64 expectedCaret;
};

// GoogleTest finds this by argument-dependent lookup and names the case in its messages; without
// it, it would dump the bytes of the struct.
void PrintTo(const InsertionCase& c, std::ostream* os) {
    *os << c.name;
}

class CaretRowInsertionTest : public testing::TestWithParam<InsertionCase> {};

TEST_P(CaretRowInsertionTest, InsertsAboveTheCaretRow) {
    const InsertionCase& c = GetParam();
    FixedWidthEditor editor(c.text, c.width);
    editor.select(c.anchor, c.caret);
    // Each call starts from the caret the one before left at the start of the row pushed down,
    // which keeps the lines in order: in "ab\r\ncd" from 5, the caret goes to 7, 10 and 13.
    for (const QByteArray& line : c.lines)
        insertAboveCaretRow(editor, line);
    EXPECT_EQ(editor.text(), c.expectedText);
    EXPECT_EQ(editor.caret(), c.expectedCaret);
    EXPECT_EQ(editor.anchor(), c.expectedCaret) << "nothing stays selected";
}

// A row with its break takes six bytes, so row n starts at 6n: 14 lies in row2, 26 in row4, and 18
// is the very start of row3.
const QByteArray fiveRows = "row0\r\nrow1\r\nrow2\r\nrow3\r\nrow4\r\nrow5";

// Width 80 exceeds every line here, so rows are whole lines; width 5 wraps "abcdefghij" at 5, and
// a caret at 7 inserts there, with no break put before the new line. The names become parts of
// test names, so they must be unique and hold no spaces. The case with a zero byte gives its
// lengths, as a plain literal would end at that byte.
INSTANTIATE_TEST_SUITE_P(
    Rule, CaretRowInsertionTest,
    testing::Values(
        InsertionCase{"EmptyEditor", "", 80, 0, 0, {"L"}, "L\r\n", 3},
        InsertionCase{"LastEmptyRowAfterFinalBreak", "ab\r\n", 80, 4, 4, {"L"}, "ab\r\nL\r\n", 7},
        InsertionCase{"LastRowWithoutFinalBreak", "ab\r\ncd", 80, 6, 6, {"L"}, "ab\r\nL\r\ncd", 7},
        InsertionCase{"MiddleOfALineDoesNotSplitIt", "abcdef", 80, 3, 3, {"L"}, "L\r\nabcdef", 3},
        InsertionCase{"EndOfALine", "ab\r\ncd", 80, 2, 2, {"L"}, "L\r\nab\r\ncd", 3},
        InsertionCase{"SelectionDownwardsGoesAboveItsEndRow",
                      fiveRows,
                      80,
                      14,
                      26,
                      {"L"},
                      "row0\r\nrow1\r\nrow2\r\nrow3\r\nL\r\nrow4\r\nrow5",
                      27},
        InsertionCase{"SelectionUpwardsGoesAboveItsEndRow",
                      fiveRows,
                      80,
                      26,
                      14,
                      {"L"},
                      "row0\r\nrow1\r\nrow2\r\nrow3\r\nL\r\nrow4\r\nrow5",
                      27},
        InsertionCase{"SelectionEndingAtARowStart",
                      fiveRows,
                      80,
                      6,
                      18,
                      {"L"},
                      "row0\r\nrow1\r\nrow2\r\nL\r\nrow3\r\nrow4\r\nrow5",
                      21},
        InsertionCase{"ThreeInsertionsComeOutTopToBottom",
                      "ab\r\ncd",
                      80,
                      5,
                      5,
                      {"A", "B", "C"},
                      "ab\r\nA\r\nB\r\nC\r\ncd",
                      13},
        InsertionCase{
            "ContinuationRowSplitsTheTextLine", "abcdefghij", 5, 7, 7, {"L"}, "abcdeL\r\nfghij", 8},
        InsertionCase{"ContinuationRowFurtherLinesGoAboveTheSplitOffPart",
                      "abcdefghij",
                      5,
                      7,
                      7,
                      {"A", "B"},
                      "abcdeA\r\nB\r\nfghij",
                      11},
        InsertionCase{"PositionAtAWrapPointBelongsToTheRowItStarts",
                      "abcdefghij",
                      5,
                      5,
                      5,
                      {"L"},
                      "abcdeL\r\nfghij",
                      8},
        InsertionCase{"EmptyLine", "ab", 80, 1, 1, {""}, "\r\nab", 2},
        InsertionCase{"BytesOfTheLineGoInUnchanged",
                      "x",
                      80,
                      0,
                      0,
                      {QByteArray("a\"&<>\0b", 7)},
                      QByteArray("a\"&<>\0b\r\nx", 10),
                      9}),
    [](const testing::TestParamInfo<InsertionCase>& info) { return info.param.name; });

} // namespace
