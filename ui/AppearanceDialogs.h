#pragma once

#include <QColor>
#include <QFont>

#include <optional>

class QWidget;

// The font and colour dialogs of the View menu. Each runs modally on the value it is given and
// returns the user's choice, or nothing when the user cancels.
class AppearanceDialogs {
public:
    virtual ~AppearanceDialogs() = default;

    // Runs the font dialog, opened on `initial`.
    virtual std::optional<QFont> chooseFont(const QFont& initial, QWidget* parent) = 0;

    // Runs the colour dialog, opened with `initial` selected.
    virtual std::optional<QColor> chooseColour(const QColor& initial, QWidget* parent) = 0;
};

// The toolkit's own font and colour dialogs. The colour dialog's custom colours are the
// toolkit's, kept from one opening to the next.
class StandardAppearanceDialogs : public AppearanceDialogs {
public:
    std::optional<QFont> chooseFont(const QFont& initial, QWidget* parent) override;
    std::optional<QColor> chooseColour(const QColor& initial, QWidget* parent) override;
};
