#pragma once

#include <QObject>

#include <functional>

class MemoWidget;

// Types the rest of an end tag after "</" in the editor: the name of the innermost element open
// at the caret and its ">", while `active` says the editor is reading the markup. The
// completion is an undo step of its own, so one undo leaves the "</" as typed.
class ClosingTagTyping : public QObject {
    Q_OBJECT

public:
    ClosingTagTyping(MemoWidget& editor, std::function<bool()> active);

private:
    void characterTyped(int character);

    MemoWidget& m_editor;
    std::function<bool()> m_active;
};
