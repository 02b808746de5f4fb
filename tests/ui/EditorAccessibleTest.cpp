// What assistive technology reads of the editor: offsets in UTF-16 code units, not bytes, across
// lines and multi-byte characters, also after a document was loaded in place of the first one.

#include "EditorAccessible.h"
#include "MemoWidget.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct AccessibleCase {
    const char* name;
    QByteArray text;
};

class EditorAccessibleTest : public testing::TestWithParam<AccessibleCase> {
protected:
    void SetUp() override {
        memo.resize(300, 200);
        memo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
        memo.replaceText(GetParam().text);
        accessible = QAccessible::queryAccessibleInterface(&memo);
        ASSERT_NE(dynamic_cast<EditorAccessible*>(accessible), nullptr);
        textInterface = accessible->textInterface();
        ASSERT_NE(textInterface, nullptr);
    }

    // The offset, in UTF-16 code units, of each byte position that starts a character, and of
    // the end.
    std::vector<std::pair<long, int>> characterStarts() const {
        const QByteArray& text = GetParam().text;
        std::vector<std::pair<long, int>> starts;
        int offset = 0;
        for (long position = 0; position <= text.size(); ++position) {
            if (position == text.size() ||
                (static_cast<unsigned char>(text[position]) & 0xC0) != 0x80) {
                starts.emplace_back(position, offset);
                offset +=
                    position < text.size() && (static_cast<unsigned char>(text[position]) >= 0xF0)
                        ? 2
                        : 1;
            }
        }
        return starts;
    }

    MemoWidget memo;
    QAccessibleInterface* accessible = nullptr;
    QAccessibleTextInterface* textInterface = nullptr;
};

TEST_P(EditorAccessibleTest, TheCaretIsReportedInCharacters) {
    for (const auto& [position, offset] : characterStarts()) {
        memo.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
        EXPECT_EQ(textInterface->cursorPosition(), offset) << "at byte " << position;
    }
}

TEST_P(EditorAccessibleTest, OffsetsLeadBackToTheSameBytes) {
    const QString whole = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(textInterface->characterCount(), whole.size());
    EXPECT_EQ(textInterface->text(0, textInterface->characterCount()), whole);
    for (const auto& [position, offset] : characterStarts()) {
        textInterface->setCursorPosition(offset);
        EXPECT_EQ(memo.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), position)
            << "offset " << offset;
    }
}

TEST_P(EditorAccessibleTest, ASelectionIsReadAndSetInCharacters) {
    const int count = textInterface->characterCount();
    textInterface->setSelection(0, 1, count - 1);
    int start = -1, end = -1;
    textInterface->selection(0, &start, &end);
    EXPECT_EQ(textInterface->selectionCount(), 1);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, count - 1);
    textInterface->removeSelection(0);
    EXPECT_EQ(textInterface->selectionCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EditorAccessibleTest,
    testing::Values(AccessibleCase{"Ascii", "<p>one</p>\r\n<p>two</p>\r\nthree"},
                    AccessibleCase{"MultiByte",
                                   "caf\xC3\xA9\r\n\xE2\x82\xAC 5\r\n\xF0\x9F\x98\x80!\r\n"},
                    AccessibleCase{"EmptyLines", "\r\n\r\n\xC3\xBC\r\n\r\nz"}),
    [](const testing::TestParamInfo<AccessibleCase>& info) { return info.param.name; });

} // namespace
