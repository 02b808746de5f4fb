#pragma once

#include <QColor>
#include <QFont>

#include <optional>

class QWidget;

// What the font dialog shows and answers: a font and the colour its text is drawn in.
struct FontChoice {
    QFont font;
    QColor colour;

    bool operator==(const FontChoice& other) const {
        return font == other.font && colour == other.colour;
    }
};

// The font and colour dialogs of the View menu. Each runs modally on the value it is given and
// returns the user's choice, or nothing when the user cancels.
class AppearanceDialogs {
public:
    virtual ~AppearanceDialogs() = default;

    // Runs the font dialog, opened on `initial`'s font and colour.
    virtual std::optional<FontChoice> chooseFont(const FontChoice& initial, QWidget* parent) = 0;

    // Runs the colour dialog, opened with `initial` selected.
    virtual std::optional<QColor> chooseColour(const QColor& initial, QWidget* parent) = 0;
};

// The toolkit's own font and colour dialogs. The font dialog has a colour button in its
// effects section; a colour picked there counts only when the font dialog is confirmed. The
// colour dialog's custom colours are the toolkit's, kept from one opening to the next, and
// change only when a colour dialog is confirmed.
class StandardAppearanceDialogs : public AppearanceDialogs {
public:
    std::optional<FontChoice> chooseFont(const FontChoice& initial, QWidget* parent) override;
    std::optional<QColor> chooseColour(const QColor& initial, QWidget* parent) override;
};
