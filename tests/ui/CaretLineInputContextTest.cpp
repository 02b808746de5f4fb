// The input method is told about the caret's text line only, however long the document is, in
// UTF-16 code units.

#include "MemoWidget.h"

#include <gtest/gtest.h>

namespace {

struct InputCase {
    const char* name;
    long anchor;
    long caret;
    QString line;
    int anchorOffset;
    int caretOffset;
};

// "caf\xC3\xA9 au lait" is the second line, bytes 8 to 21; é takes two bytes, one code unit.
const QByteArray kText = "<p>one\r\ncaf\xC3\xA9 au lait\r\nthree</p>";

class CaretLineInputContextTest : public testing::TestWithParam<InputCase> {};

TEST_P(CaretLineInputContextTest, TheCaretLineIsTheSurroundingText) {
    MemoWidget memo;
    memo.replaceText(kText);
    memo.SendScintilla(QsciScintillaBase::SCI_SETSEL, GetParam().anchor, GetParam().caret);
    EXPECT_EQ(memo.inputMethodQuery(Qt::ImSurroundingText).toString(), GetParam().line);
    EXPECT_EQ(memo.inputMethodQuery(Qt::ImCursorPosition).toInt(), GetParam().caretOffset);
    EXPECT_EQ(memo.inputMethodQuery(Qt::ImAnchorPosition).toInt(), GetParam().anchorOffset);
}

INSTANTIATE_TEST_SUITE_P(
    Places, CaretLineInputContextTest,
    testing::Values(
        InputCase{"LineStart", 8, 8, QString::fromUtf8("caf\xC3\xA9 au lait"), 0, 0},
        InputCase{"AfterTheTwoByteCharacter", 13, 13, QString::fromUtf8("caf\xC3\xA9 au lait"), 4,
                  4},
        InputCase{"SelectionWithinTheLine", 9, 21, QString::fromUtf8("caf\xC3\xA9 au lait"), 1, 12},
        InputCase{"AnchorOnTheLineAbove", 2, 10, QString::fromUtf8("caf\xC3\xA9 au lait"), 0, 2},
        InputCase{"LastLine", 30, 30, QStringLiteral("three</p>"), 7, 7}),
    [](const testing::TestParamInfo<InputCase>& info) { return info.param.name; });

} // namespace
