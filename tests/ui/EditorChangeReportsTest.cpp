// What a screen reader hears of the editor while typing, deleting and inserting: the text that
// went in or out at its UTF-16 offset, the selection and the caret; nothing at all, and no
// costly change notices asked of Scintilla, while no assistive technology listens.

#include "EditorChangeReports.h"
#include "MemoWidget.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Heard {
    QAccessible::Event type;
    int offset;
    QString text;
    bool operator==(const Heard& other) const {
        return type == other.type && offset == other.offset && text == other.text;
    }
};

std::ostream& operator<<(std::ostream& out, const Heard& heard) {
    return out << "event " << heard.type << " at " << heard.offset << " \""
               << heard.text.toStdString() << "\"";
}

std::vector<Heard> heard;

void listen(QAccessibleEvent* event) {
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        heard.push_back({event->type(), inserted->changePosition(), inserted->textInserted()});
        break;
    }
    case QAccessible::TextRemoved: {
        const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        heard.push_back({event->type(), removed->changePosition(), removed->textRemoved()});
        break;
    }
    case QAccessible::TextSelectionChanged: {
        const auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
        heard.push_back({event->type(), selection->selectionStart(),
                         QString::number(selection->selectionEnd())});
        break;
    }
    case QAccessible::TextCaretMoved:
        heard.push_back(
            {event->type(), static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition(), {}});
        break;
    default:
        break;
    }
}

// An assistive technology listening for as long as it lives. (The offscreen platform has no
// bridge to one, so the events are heard where the editor's reports hand them over.)
class ListeningReader {
public:
    ListeningReader() { QAccessible::setActive(true); }
    ~ListeningReader() { QAccessible::setActive(false); }
};

class EditorChangeReportsTest : public testing::Test {
protected:
    void SetUp() override {
        memo.resize(300, 200);
        memo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
        memo.setFocus();
        memo.replaceText("<p>\xC3\xA9</p>\r\n");
        memo.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 5UL); // after the é
        new EditorChangeReports(memo, listen);
        heard.clear();
    }

    // Waits until `expected` was heard, in that order among whatever else was heard.
    void expectHeard(const std::vector<Heard>& expected) {
        const auto all = [&] {
            auto at = heard.begin();
            for (const Heard& one : expected) {
                at = std::find(at, heard.end(), one);
                if (at == heard.end())
                    return false;
            }
            return true;
        };
        EXPECT_TRUE(QTest::qWaitFor(all, 2000)) << testing::PrintToString(heard);
        heard.clear();
    }

    MemoWidget memo;
};

TEST_F(EditorChangeReportsTest, TypingDeletingAndInsertingAreHeard) {
    ListeningReader reader;
    QTest::keyClicks(&memo, "ab");
    expectHeard({{QAccessible::TextInserted, 4, "a"},
                 {QAccessible::TextInserted, 5, "b"},
                 {QAccessible::TextCaretMoved, 6, {}}});
    QTest::keyClick(&memo, Qt::Key_Backspace);
    expectHeard({{QAccessible::TextRemoved, 5, "b"}, {QAccessible::TextCaretMoved, 5, {}}});
    QTest::keyClick(&memo, Qt::Key_Return);
    expectHeard({{QAccessible::TextInserted, 5, "\r\n"}});
    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
    expectHeard({{QAccessible::TextRemoved, 5, "\r\n"}});
    memo.insertText(0, "<br>\r\n", 6);
    expectHeard({{QAccessible::TextInserted, 0, "<br>\r\n"}, {QAccessible::TextCaretMoved, 6, {}}});
}

TEST_F(EditorChangeReportsTest, ASelectionIsHeardAsItGrowsAndGoes) {
    ListeningReader reader;
    QTest::keyClick(&memo, Qt::Key_Left, Qt::ShiftModifier);
    expectHeard({{QAccessible::TextSelectionChanged, 3, "4"}});
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ShiftModifier);
    expectHeard({{QAccessible::TextSelectionChanged, 0, "4"}});
    QTest::keyClick(&memo, Qt::Key_Right);
    expectHeard({{QAccessible::TextSelectionChanged, 4, "4"}});
}

TEST_F(EditorChangeReportsTest, NothingIsAskedOrHeardWhileNoReaderListens) {
    // Notices sent after a change would have QScintilla count the text's characters each time.
    const long afterChange =
        QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT;
    EXPECT_EQ(memo.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK) & afterChange, 0);
    QTest::keyClicks(&memo, "ab");
    QTest::keyClick(&memo, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    for (const Heard& one : heard)
        EXPECT_NE(one.type, QAccessible::TextInserted) << one;
    for (const Heard& one : heard)
        EXPECT_NE(one.type, QAccessible::TextRemoved) << one;
}

TEST_F(EditorChangeReportsTest, TheNoticesBeforeAChangeOutliveAReaderThatCameAndWent) {
    // The recovery copy learns of every change from them, whether a reader listens or not.
    { ListeningReader reader; }
    int notices = 0;
    QObject::connect(&memo, &QsciScintillaBase::SCN_MODIFIED, &memo, [&notices](int, int type) {
        if (type & QsciScintillaBase::SC_MOD_BEFOREINSERT)
            ++notices;
    });
    QTest::keyClicks(&memo, "a");
    EXPECT_EQ(notices, 1);
}

} // namespace
