#include "AppearanceDialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QLayout>
#include <QPainter>
#include <QPushButton>

#include <vector>

namespace {

std::vector<QColor> customColours() {
    std::vector<QColor> colours;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        colours.push_back(QColorDialog::customColor(i));
    return colours;
}

void setCustomColours(const std::vector<QColor>& colours) {
    for (int i = 0; i < static_cast<int>(colours.size()); ++i)
        QColorDialog::setCustomColor(i, colours[static_cast<std::size_t>(i)]);
}

// Runs the toolkit's colour dialog on `initial`. The toolkit stores a custom colour as soon as
// the user adds it, so a cancel puts back the custom colours the dialog opened with.
std::optional<QColor> runColourDialog(const QColor& initial, QWidget* parent) {
    const std::vector<QColor> customBefore = customColours();
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (chosen.isValid())
        return chosen;
    setCustomColours(customBefore);
    return std::nullopt;
}

// A small framed square of `colour`, for a button that picks a colour.
QIcon swatch(const QColor& colour) {
    QPixmap square(16, 16);
    square.fill(colour);
    QPainter painter(&square);
    painter.setPen(Qt::black);
    painter.drawRect(square.rect().adjusted(0, 0, -1, -1));
    return QIcon(square);
}

// The toolkit's font dialog drawn by the toolkit itself, not by the desktop, so that its
// effects section can hold a colour button beside strike-out and underline.
class FontDialogWithColour {
public:
    FontDialogWithColour(const FontChoice& initial, QWidget* parent)
        : m_dialog(initial.font, parent), m_colour(initial.colour) {
        m_dialog.setOption(QFontDialog::DontUseNativeDialog);
        auto* button = new QPushButton(QStringLiteral("&Colour..."));
        button->setObjectName(QStringLiteral("colourButton"));
        button->setIcon(swatch(m_colour));
        QObject::connect(button, &QPushButton::clicked, &m_dialog, [this, button] {
            pickColour();
            button->setIcon(swatch(m_colour));
        });
        effectsSection().addWidget(button);
    }

    // Runs the dialog; a confirmed choice carries the colour last picked in it.
    std::optional<FontChoice> run() {
        if (m_dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return FontChoice{m_dialog.selectedFont(), m_colour};
    }

private:
    // The layout of the group that holds the strike-out and underline boxes.
    QLayout& effectsSection() {
        const auto* strikeOut = m_dialog.findChild<QCheckBox*>();
        return *(strikeOut ? strikeOut->parentWidget() : &m_dialog)->layout();
    }

    void pickColour() {
        if (const std::optional<QColor> picked = runColourDialog(m_colour, &m_dialog))
            m_colour = *picked;
    }

    QFontDialog m_dialog;
    QColor m_colour;
};

} // namespace

std::optional<FontChoice> StandardAppearanceDialogs::chooseFont(const FontChoice& initial,
                                                                QWidget* parent) {
    return FontDialogWithColour(initial, parent).run();
}

std::optional<QColor> StandardAppearanceDialogs::chooseColour(const QColor& initial,
                                                              QWidget* parent) {
    return runColourDialog(initial, parent);
}
