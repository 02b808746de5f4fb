#include "EditorContextMenu.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMenu>

namespace {

// The editor's menu items, by their captions, and the editor's commands that do the same.
struct MenuCommand {
    const char* caption;
    QsciCommand::Command command;
};

constexpr MenuCommand kMenuCommands[] = {
    {"&Undo", QsciCommand::Undo},           {"&Redo", QsciCommand::Redo},
    {"Cu&t", QsciCommand::SelectionCut},    {"&Copy", QsciCommand::SelectionCopy},
    {"&Paste", QsciCommand::Paste},         {"Delete", QsciCommand::Delete},
    {"Select All", QsciCommand::SelectAll},
};

// Whether an enabled action of `window`, other than those of `menu`, takes `key` first.
bool ownedByWindow(const QWidget& window, const QMenu& menu, const QKeySequence& key) {
    for (const QAction* action : window.findChildren<QAction*>())
        if (action->parent() != &menu && action->isEnabled() && action->shortcuts().contains(key))
            return true;
    return false;
}

// The first of the editor's keys for `command` that reaches the editor, or none.
QKeySequence keyThatDoes(const QsciScintilla& editor, const QMenu& menu,
                         QsciCommand::Command command) {
    const QsciCommand* bound = editor.standardCommands()->find(command);
    if (!bound)
        return {};
    for (const int key : {bound->key(), bound->alternateKey()})
        if (key != 0 && !ownedByWindow(*editor.window(), menu, QKeySequence(key)))
            return QKeySequence(key);
    return {};
}

} // namespace

QMenu* createEditorContextMenu(QsciScintilla& editor) {
    QMenu* menu = editor.createStandardContextMenu();
    for (QAction* action : menu->actions())
        for (const auto& [caption, command] : kMenuCommands)
            if (action->text() == QsciScintilla::tr(caption))
                action->setShortcut(keyThatDoes(editor, *menu, command));
    return menu;
}
