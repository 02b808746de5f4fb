#pragma once

class QsciScintillaBase;

// The line numbers in the editor's left margin: in the editor's font, in a colour that keeps
// 4.5:1 against its background (see lineNumberColour), as wide as the largest number.
class LineNumberMargin {
public:
    explicit LineNumberMargin(QsciScintillaBase& editor);

    bool isOn() const { return m_on; }
    // Shows or hides the numbers.
    void setOn(bool on);
    // Fits the numbers anew to the editor's font, colours and line count.
    void refit();

private:
    // Widens or narrows the margin to the largest number's digits.
    void fitWidth();

    QsciScintillaBase& m_editor;
    bool m_on = false;
    int m_digits = 0;
};
