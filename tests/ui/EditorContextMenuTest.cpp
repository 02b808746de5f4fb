// The editor's context menu tells the truth: beside each item it shows the key that does the
// same in the editor of this window, where the menu bar's shortcuts come first (Ctrl+C inserts
// the centred block, Ctrl+A asks for the author), or no key where there is none; and each key
// shown does what its item does.

#include "MainWindowFixture.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

#include <optional>

namespace {

struct MenuRow {
    QString caption;
    QString key; // as the menu shows it; empty for none
};

class EditorContextMenuTest : public MainWindowFixture {
protected:
    // The rows of the menu a right click in the editor opens, which is closed again.
    std::vector<MenuRow> menuRows() {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                memo()->viewport()->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(memo()->viewport(), &click);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        std::vector<MenuRow> rows;
        if (!menu)
            return rows;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                rows.push_back(
                    {action->text(), action->shortcut().toString(QKeySequence::NativeText)});
        menu->close();
        return rows;
    }

    // Sets the editor's text with the selection from `from` to `to`.
    void setTextAndSelect(const QByteArray& text, int from, int to) {
        memo()->replaceText(text);
        memo()->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(from),
                              static_cast<long>(to));
    }
};

TEST_F(EditorContextMenuTest, EachItemShowsTheKeyThatDoesItHere) {
    focusEditor();
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("&Undo"), QStringLiteral("Ctrl+Z")},
        {QStringLiteral("&Redo"), QStringLiteral("Ctrl+Y")},
        {QStringLiteral("Cu&t"), QStringLiteral("Ctrl+X")},
        {QStringLiteral("&Copy"), QStringLiteral("Ctrl+Ins")},
        {QStringLiteral("&Paste"), QStringLiteral("Ctrl+V")},
        {QStringLiteral("Delete"), QStringLiteral("Del")},
        {QStringLiteral("Select All"), QString()},
    };
    const std::vector<MenuRow> rows = menuRows();
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].caption, expected[i].first);
        EXPECT_EQ(rows[i].key, expected[i].second) << rows[i].caption.toStdString();
    }
}

// Each key shown, pressed in the editor, does what its item says: what the text and the
// clipboard hold afterwards.
TEST_F(EditorContextMenuTest, EachKeyShownDoesItsItemsWork) {
    focusEditor();
    const QString clipboardBefore = QStringLiteral("from the clipboard ");
    const struct {
        const char* caption;
        QByteArray after;
        QString clipboard;
    } cases[] = {
        {"Cu&t", "two", QStringLiteral("one ")},
        {"&Copy", "one two", QStringLiteral("one ")},
        {"&Paste", "from the clipboard two", clipboardBefore},
        {"Delete", "two", clipboardBefore},
    };
    const std::vector<MenuRow> rows = menuRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const MenuRow& r) {
            return r.caption == QLatin1String(c.caption);
        });
        ASSERT_NE(row, rows.end());
        const QKeySequence key = QKeySequence::fromString(row->key, QKeySequence::NativeText);
        ASSERT_FALSE(key.isEmpty());
        QGuiApplication::clipboard()->setText(clipboardBefore);
        setTextAndSelect("one two", 0, 4);
        QTest::keySequence(memo(), key);
        EXPECT_EQ(memo()->documentText(), c.after);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
    }
}

TEST_F(EditorContextMenuTest, UndoAndRedoKeysUndoAndRedoTyping) {
    focusEditor();
    QTest::keyClicks(memo(), QStringLiteral("typed"));
    QTest::keySequence(memo(), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(memo()->documentText(), "");
    QTest::keySequence(memo(), QKeySequence(QStringLiteral("Ctrl+Y")));
    EXPECT_EQ(memo()->documentText(), "typed");
}

} // namespace
