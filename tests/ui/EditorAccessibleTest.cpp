// What assistive technology reads of the editor and of the prompt's edit box: offsets in UTF-16
// code units, not bytes, across lines and multi-byte characters, also after a document was loaded
// in place of the first one; the characters, words, sentences and lines read by a screen reader,
// the same in both where the text is one line.

#include "EditorAccessible.h"
#include "AccessibleLineEdit.h"
#include "MemoWidget.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One text for the editor and the name its tests are listed under. The bytes are UTF-8, so a byte
// position and a UTF-16 offset differ after the first character beyond ASCII.
struct AccessibleCase {
    const char* name;
    QByteArray text;
};

class EditorAccessibleTest : public testing::TestWithParam<AccessibleCase> {
protected:
    // The text is loaded after the editor is on screen and before its accessible object is asked
    // for. A failed ASSERT here keeps the test body from running, so the bodies use both pointers
    // without checking them.
    void SetUp() override {
        memo.resize(300, 200);
        memo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
        memo.replaceText(GetParam().text);
        accessible = QAccessible::queryAccessibleInterface(&memo);
        // A toolkit interface would also offer text, so the cast makes sure that the answers come
        // from the project's own class.
        ASSERT_NE(dynamic_cast<EditorAccessible*>(accessible), nullptr);
        textInterface = accessible->textInterface();
        ASSERT_NE(textInterface, nullptr);
    }

    // The offset, in UTF-16 code units, of each byte position that starts a character, and of
    // the end.
    std::vector<std::pair<long, int>> characterStarts() const {
        // Walks the bytes and counts code units alongside. In "caf\xC3\xA9\r\n" the accented
        // letter starts at byte 3 and offset 3, its second byte is skipped, and the CR is at byte
        // 5 but offset 4.
        const QByteArray& text = GetParam().text;
        std::vector<std::pair<long, int>> starts;
        int offset = 0;
        for (long position = 0; position <= text.size(); ++position) {
            // The end is tested first because there is no byte to read there. Bytes of the form
            // 10xxxxxx continue a character and start none.
            if (position == text.size() ||
                (static_cast<unsigned char>(text[position]) & 0xC0) != 0x80) {
                starts.emplace_back(position, offset);
                // A lead byte of 0xF0 or more begins a four-byte character, which UTF-16 holds as
                // a surrogate pair. In the MultiByte text the emoji is at byte 14 and offset 11,
                // and the "!" after it at byte 18 and offset 13.
                offset +=
                    position < text.size() && (static_cast<unsigned char>(text[position]) >= 0xF0)
                        ? 2
                        : 1;
            }
        }
        return starts;
    }

    MemoWidget memo;
    // Both pointers are borrowed: Qt's accessibility cache owns the interface, so the fixture must
    // not delete it.
    QAccessibleInterface* accessible = nullptr;
    QAccessibleTextInterface* textInterface = nullptr;
};

// The caret is placed by byte through Scintilla and read back by offset. The positions include the
// one between a CR and its LF, where the offset of the LF is expected, without the move to the
// break's start that setting an offset makes.
TEST_P(EditorAccessibleTest, TheCaretIsReportedInCharacters) {
    for (const auto& [position, offset] : characterStarts()) {
        memo.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
        EXPECT_EQ(textInterface->cursorPosition(), offset) << "at byte " << position;
    }
}

// The opposite direction: an offset is set through the interface and the byte position is read
// from Scintilla. In the MultiByte text offset 10 is the LF at byte 13, so the caret is expected
// at byte 12, before the CR.
TEST_P(EditorAccessibleTest, OffsetsLeadBackToTheSameBytes) {
    const QString whole = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(textInterface->characterCount(), whole.size());
    EXPECT_EQ(textInterface->text(0, textInterface->characterCount()), whole);
    const QByteArray& bytes = GetParam().text;
    for (const auto& [position, offset] : characterStarts()) {
        // The caret never stands between a CR and its LF.
        const bool insideBreak = position > 0 && position < bytes.size() &&
                                 bytes[position] == '\n' && bytes[position - 1] == '\r';
        textInterface->setCursorPosition(offset);
        EXPECT_EQ(memo.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS),
                  insideBreak ? position - 1 : position)
            << "offset " << offset;
    }
}

TEST_P(EditorAccessibleTest, ASelectionIsReadAndSetInCharacters) {
    const QString whole = QString::fromUtf8(GetParam().text);
    // An end between a CR and its LF goes to the break's start.
    const auto placed = [&whole](int offset) {
        // Needs an offset from 1 to the last character, as it may read the one before. EmptyLines
        // starts with a break, so start 1 becomes 0; MultiByte ends with one, so end 15 becomes
        // 14.
        return whole[offset] == u'\n' && whole[offset - 1] == u'\r' ? offset - 1 : offset;
    };
    const int count = textInterface->characterCount();
    textInterface->setSelection(0, 1, count - 1);
    // No expected end is negative, so a call that leaves these untouched fails the checks.
    int start = -1, end = -1;
    textInterface->selection(0, &start, &end);
    EXPECT_EQ(textInterface->selectionCount(), 1);
    EXPECT_EQ(start, placed(1));
    EXPECT_EQ(end, placed(count - 1));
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

// Which of the interface's three boundary calls a case makes: the unit holding the offset, the one
// before it or the one after it.
enum class Ask { At, Before, After };

// A question and its full answer. The expected text is UTF-8, while offset, start and end count
// UTF-16 code units and end is exclusive. An offset of -1 stands for the end of the text.
struct UnitCase {
    const char* name;
    QByteArray text;
    Ask ask;
    QAccessible::TextBoundaryType type;
    int offset;
    const char* expected;
    int start;
    int end;
};

QString askFor(const QAccessibleTextInterface& text, const UnitCase& unit, int* start, int* end) {
    switch (unit.ask) {
    case Ask::At:
        return text.textAtOffset(unit.offset, unit.type, start, end);
    case Ask::Before:
        return text.textBeforeOffset(unit.offset, unit.type, start, end);
    default:
        return text.textAfterOffset(unit.offset, unit.type, start, end);
    }
}

// Every case returns: the toolkit's own answer never did for a word at the start of "<p>".
class TextUnitTest : public testing::TestWithParam<UnitCase> {
protected:
    void expectAnswer(QObject* holder) {
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(holder)->textInterface();
        ASSERT_NE(text, nullptr);
        // -1 is a valid answer, given for an offset outside the text, so the starting value must
        // be another one to show that both ends were written.
        int start = -9, end = -9;
        const QString answer = askFor(*text, GetParam(), &start, &end);
        EXPECT_EQ(answer, QString::fromUtf8(GetParam().expected));
        EXPECT_EQ(start, GetParam().start);
        EXPECT_EQ(end, GetParam().end);
    }
};

TEST_P(TextUnitTest, TheEditorAnswers) {
    MemoWidget memo;
    memo.replaceText(GetParam().text);
    // -2 stands for the caret, which these texts have before their last character.
    memo.SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                       static_cast<unsigned long>(GetParam().text.size() - 1));
    expectAnswer(&memo);
}

// A fixture of its own lets the edit box be instantiated without the cases of several lines; a
// test on TextUnitTest itself would be run with those too.
class EditBoxUnitTest : public TextUnitTest {};

TEST_P(EditBoxUnitTest, TheEditBoxAnswersOneLineAsTheEditorDoes) {
    AccessibleLineEdit edit;
    edit.setText(QString::fromUtf8(GetParam().text));
    edit.setCursorPosition(static_cast<int>(edit.text().size()) - 1);
    expectAnswer(&edit);
}

// These texts must stay above the case tables, which copy them during static initialization, in
// order of definition.
const QByteArray kTag = "<p>one two</p>";
const QByteArray kLines = "ab cd\r\nef. Gh\r\n";
const QByteArray kAccent = "caf\xC3\xA9 au";
const QByteArray kCjk = "<b>\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E</b>";
// The literal is split because B is a hexadecimal digit and would be read as part of the \x80
// escape.
const QByteArray kEmoji = "A\xF0\x9F\x98\x80"
                          "B c";

// A run of letters, a run of punctuation and a blank each count as a word: in kTag, "one" is 3 to
// 6, the blank 6 to 7 and "</" 10 to 12. After and Before step from the whole unit holding the
// offset, so After 3 gives the blank, not "ne". With no unit left the answer is empty at the
// text's edge, 0 or 14, while offset 15 lies outside and gives -1 for both ends.
const UnitCase kOneLineCases[] = {
    UnitCase{"TagFirstWord", kTag, Ask::At, QAccessible::WordBoundary, 0, "<", 0, 1},
    UnitCase{"TagName", kTag, Ask::At, QAccessible::WordBoundary, 1, "p", 1, 2},
    UnitCase{"TagWord", kTag, Ask::At, QAccessible::WordBoundary, 4, "one", 3, 6},
    UnitCase{"TagBlank", kTag, Ask::At, QAccessible::WordBoundary, 6, " ", 6, 7},
    UnitCase{"TagWordAfter", kTag, Ask::After, QAccessible::WordBoundary, 3, " ", 6, 7},
    UnitCase{"TagWordBefore", kTag, Ask::Before, QAccessible::WordBoundary, 3, ">", 2, 3},
    UnitCase{"TagNothingBefore", kTag, Ask::Before, QAccessible::WordBoundary, 0, "", 0, 0},
    UnitCase{"TagEndTag", kTag, Ask::At, QAccessible::WordBoundary, 10, "</", 10, 12},
    UnitCase{"TagWordAtEnd", kTag, Ask::At, QAccessible::WordBoundary, -1, "", 14, 14},
    UnitCase{"TagWordBeforeEnd", kTag, Ask::Before, QAccessible::WordBoundary, 14, ">", 13, 14},
    UnitCase{"TagNothingAfter", kTag, Ask::After, QAccessible::WordBoundary, 13, "", 14, 14},
    UnitCase{"TagFirstCharacter", kTag, Ask::At, QAccessible::CharBoundary, 0, "<", 0, 1},
    UnitCase{"TagCaretWord", kTag, Ask::At, QAccessible::WordBoundary, -2, ">", 13, 14},
    UnitCase{"TagLine", kTag, Ask::At, QAccessible::LineBoundary, 0, "<p>one two</p>", 0, 14},
    UnitCase{"TagSentence", kTag, Ask::At, QAccessible::SentenceBoundary, 5, "<p>one two</p>", 0,
             14},
    UnitCase{"TagOutside", kTag, Ask::At, QAccessible::WordBoundary, 15, "", -1, -1},
    UnitCase{"AccentWord", kAccent, Ask::At, QAccessible::WordBoundary, 2, "caf\xC3\xA9", 0, 4},
    UnitCase{"AccentCharacter", kAccent, Ask::At, QAccessible::CharBoundary, 3, "\xC3\xA9", 3, 4},
    UnitCase{"AccentWordAfter", kAccent, Ask::After, QAccessible::WordBoundary, 0, " ", 4, 5},
    UnitCase{"CjkWord", kCjk, Ask::At, QAccessible::WordBoundary, 4,
             "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 3, 6},
    UnitCase{"CjkCharacter", kCjk, Ask::At, QAccessible::CharBoundary, 4, "\xE6\x9C\xAC", 4, 5},
    UnitCase{"EmojiCharacter", kEmoji, Ask::At, QAccessible::CharBoundary, 1, "\xF0\x9F\x98\x80", 1,
             3},
    UnitCase{"EmojiInsidePair", kEmoji, Ask::At, QAccessible::CharBoundary, 2, "\xF0\x9F\x98\x80",
             1, 3},
    UnitCase{"EmojiAfter", kEmoji, Ask::After, QAccessible::CharBoundary, 2, "B", 3, 4},
    UnitCase{"EmojiBefore", kEmoji, Ask::Before, QAccessible::CharBoundary, 3, "\xF0\x9F\x98\x80",
             1, 3},
    UnitCase{"EmojiWord", kEmoji, Ask::At, QAccessible::WordBoundary, 2, "\xF0\x9F\x98\x80", 1, 3},
    UnitCase{"EmojiLastWord", kEmoji, Ask::At, QAccessible::WordBoundary, 5, "c", 5, 6},
    UnitCase{"EmojiWholeText", kEmoji, Ask::At, QAccessible::NoBoundary, 3,
             "A\xF0\x9F\x98\x80"
             "B c",
             0, 6},
};

// A line includes its break, and the break alone is one word, 5 to 7. As kLines ends with a break,
// offset 15 is an empty last line, which is also the answer after the second line. A sentence
// keeps its trailing blank, "ef. " being 7 to 11, and starts anew at a line's start though "ab cd"
// has no full stop.
const UnitCase kLineCases[] = {
    UnitCase{"LinesFirst", kLines, Ask::At, QAccessible::LineBoundary, 2, "ab cd\r\n", 0, 7},
    UnitCase{"LinesSecond", kLines, Ask::At, QAccessible::LineBoundary, 7, "ef. Gh\r\n", 7, 15},
    UnitCase{"LinesAfter", kLines, Ask::After, QAccessible::LineBoundary, 0, "ef. Gh\r\n", 7, 15},
    UnitCase{"LinesEmptyLast", kLines, Ask::At, QAccessible::LineBoundary, 15, "", 15, 15},
    UnitCase{"LinesBeforeEmptyLast", kLines, Ask::Before, QAccessible::LineBoundary, 15,
             "ef. Gh\r\n", 7, 15},
    UnitCase{"LinesNothingAfter", kLines, Ask::After, QAccessible::LineBoundary, 8, "", 15, 15},
    UnitCase{"LinesParagraph", kLines, Ask::At, QAccessible::ParagraphBoundary, 3, "ab cd\r\n", 0,
             7},
    UnitCase{"LinesBreakWord", kLines, Ask::At, QAccessible::WordBoundary, 5, "\r\n", 5, 7},
    UnitCase{"LinesSentence", kLines, Ask::At, QAccessible::SentenceBoundary, 8, "ef. ", 7, 11},
    UnitCase{"LinesLastSentence", kLines, Ask::At, QAccessible::SentenceBoundary, 12, "Gh\r\n", 11,
             15},
    UnitCase{"LinesSentenceBefore", kLines, Ask::Before, QAccessible::SentenceBoundary, 12, "ef. ",
             7, 11},
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within an instantiation.
std::string caseName(const testing::TestParamInfo<UnitCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(OneLine, TextUnitTest, testing::ValuesIn(kOneLineCases), caseName);
INSTANTIATE_TEST_SUITE_P(Lines, TextUnitTest, testing::ValuesIn(kLineCases), caseName);
// The same table as for the editor, so a change to an expected answer must hold for both widgets.
INSTANTIATE_TEST_SUITE_P(OneLine, EditBoxUnitTest, testing::ValuesIn(kOneLineCases), caseName);

// Both ends of a range are rounded down to the character's start: 0 to 2 is read as 0 to 1, and 2
// to 4 as 1 to 4. Neighbouring reads therefore neither split the emoji nor lose it.
TEST(EditorAccessibleSurrogateTest, AnOffsetInsideAPairStandsForTheCharacterStart) {
    MemoWidget memo;
    memo.replaceText(kEmoji + "\r\nmore text");
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&memo)->textInterface();
    EXPECT_EQ(text->text(0, 2), "A");
    EXPECT_EQ(text->text(2, 4), QString::fromUtf8("\xF0\x9F\x98\x80"
                                                  "B"));
    text->setCursorPosition(2);
    EXPECT_EQ(memo.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 1);
}

// The text is ASCII, so offsets equal byte positions: the CR is at 2 and the LF at 3. A
// selection's start is moved like the caret, from 3 to 2, while its end at 5, between two letters,
// stays.
TEST(EditorAccessibleLineBreakTest, TheCaretSetInsideALineBreakGoesToItsStart) {
    MemoWidget memo;
    memo.replaceText("ab\r\ncd");
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&memo)->textInterface();
    text->setCursorPosition(3);
    EXPECT_EQ(memo.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 2);
    text->setSelection(0, 3, 5);
    EXPECT_EQ(memo.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 2);
    EXPECT_EQ(memo.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND), 5);
    EXPECT_EQ(text->text(2, 4), "\r\n"); // read, the CR and the LF are still two characters
}

// The name is expected from a widget that was given none here, so a screen reader has something to
// announce.
TEST(EditorAccessibleNameTest, TheEditorIsTheDocument) {
    MemoWidget memo;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&memo)->text(QAccessible::Name), "Document");
}

} // namespace
