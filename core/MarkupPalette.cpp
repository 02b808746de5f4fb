#include "MarkupPalette.h"

#include <algorithm>
#include <cmath>

namespace {

// A class's colour before it is fitted to a background: a hue in degrees and a saturation,
// shown at kPreferredLightness where the background allows.
struct Hue {
    double degrees;
    double saturation;
};

constexpr double kPreferredLightness = 0.5;

Hue hueOf(MarkupClass markupClass) {
    switch (markupClass) {
    case MarkupClass::Tag:
        return {220, 0.9};
    case MarkupClass::UnknownTag:
        return {0, 0.85};
    case MarkupClass::Attribute:
        return {28, 0.9};
    case MarkupClass::AttributeValue:
        return {125, 0.75};
    case MarkupClass::Comment:
        return {90, 0.2};
    case MarkupClass::Entity:
        return {305, 0.7};
    case MarkupClass::ScriptKeyword:
        return {265, 0.8};
    case MarkupClass::ScriptString:
        return {165, 0.8};
    case MarkupClass::ScriptNumber:
        return {190, 0.9};
    case MarkupClass::CssSelector:
        return {340, 0.8};
    case MarkupClass::CssProperty:
        return {45, 0.9};
    case MarkupClass::CssValue:
        return {145, 0.8};
    case MarkupClass::CssAtRule:
        return {280, 0.75};
    }
    return {0, 0};
}

int channel(quint32 colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFF);
}

// The linear light of one 8-bit sRGB channel. WCAG 2.0 puts the knee at 0.03928 and sRGB at
// 0.04045; no 8-bit value lies between the two, so either gives the same result.
double linearLight(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(quint32 colour) {
    return 0.2126 * linearLight(channel(colour, 16)) + 0.7152 * linearLight(channel(colour, 8)) +
           0.0722 * linearLight(channel(colour, 0));
}

quint32 fromUnitRgb(double red, double green, double blue) {
    auto byte = [](double unit) { return static_cast<quint32>(std::lround(unit * 255.0)); };
    return byte(red) << 16 | byte(green) << 8 | byte(blue);
}

// The 0xRRGGBB colour of `hue` at `lightness` (0 is black, 1 is white). Every channel grows
// with the lightness, so the luminance does too.
quint32 fromHsl(const Hue& hue, double lightness) {
    const double reach = hue.saturation * std::min(lightness, 1 - lightness);
    auto channelAt = [&](double offset) {
        const double k = std::fmod(offset + hue.degrees / 30, 12);
        return lightness - reach * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return fromUnitRgb(channelAt(0), channelAt(8), channelAt(4));
}

} // namespace

double contrastRatio(quint32 first, quint32 second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

quint32 markupColour(MarkupClass markupClass, quint32 background) {
    constexpr int kSteps = 1000;
    constexpr int kPreferred = static_cast<int>(kPreferredLightness * kSteps);
    const Hue hue = hueOf(markupClass);
    auto colourAt = [&hue](int step) { return fromHsl(hue, static_cast<double>(step) / kSteps); };
    auto meets = [&](int step) {
        return contrastRatio(colourAt(step), background) >= kMinimumMarkupContrast;
    };
    if (meets(kPreferred))
        return colourAt(kPreferred);
    // Black or white keeps at least 4.58 against any colour, so the end that contrasts more
    // always meets the target. From the preferred shade, which falls short, the luminance moves
    // steadily towards that end, so the shades that meet form one run reaching it: find where
    // the run starts, the shade nearest the preferred one.
    const bool darker = contrastRatio(0x000000, background) >= contrastRatio(0xFFFFFF, background);
    int failing = kPreferred;
    int meeting = darker ? 0 : kSteps;
    while (std::abs(meeting - failing) > 1) {
        const int middle = (meeting + failing) / 2;
        (meets(middle) ? meeting : failing) = middle;
    }
    return colourAt(meeting);
}
