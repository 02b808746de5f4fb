#include "AppearanceDialogs.h"

#include <QColorDialog>
#include <QFontDialog>

std::optional<QFont> StandardAppearanceDialogs::chooseFont(const QFont& initial, QWidget* parent) {
    bool confirmed = false;
    const QFont chosen = QFontDialog::getFont(&confirmed, initial, parent);
    if (!confirmed)
        return std::nullopt;
    return chosen;
}

std::optional<QColor> StandardAppearanceDialogs::chooseColour(const QColor& initial,
                                                              QWidget* parent) {
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}
