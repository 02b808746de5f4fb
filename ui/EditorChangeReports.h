#pragma once

#include <QAccessible>
#include <QObject>

class QsciScintillaBase;

// Tells assistive technology what changes in the editor: text inserted and removed, the
// selection and the caret, in the UTF-16 offsets of EditorAccessible, from the notices the editor
// sends before each change. Nothing is worked out while no assistive technology listens.
class EditorChangeReports : public QObject, private QAccessible::ActivationObserver {
public:
    using Delivery = void (*)(QAccessibleEvent*);

    // Reports to `deliver`, which is the toolkit's own way to assistive technology but in tests.
    explicit EditorChangeReports(QsciScintillaBase& editor,
                                 Delivery deliver = QAccessible::updateAccessibility);
    ~EditorChangeReports() override;

private:
    void accessibilityActiveChanged(bool active) override;
    // Scintilla's notices before each insertion and removal, and after the screen is updated.
    void noticeModification(int position, int type, int length);
    void noticeUpdate(int updated);
    // An insertion is reported once it is in: at the next change, screen update or turn of the
    // event loop, whichever comes first.
    void reportInsertion();
    void reportSelectionAndCaret();

    QsciScintillaBase& m_editor;
    Delivery m_deliver;
    bool m_active = false;
    struct Insertion {
        long position = -1;
        long length = 0;
        int offset = 0;
    } m_insertion;
    int m_caret = -1;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
};
