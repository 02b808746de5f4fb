/*
 * Fits each colour to a background by trying candidates in order of preference and keeping the
 * first whose contrast ratio is high enough. Every path can fall back to contrastingColour, whose
 * black or white meets both minimums in use, 3.0 and 4.5. No state is kept, so each result depends
 * on the arguments alone.
 */
#include "EditorMarkColours.h"

#include "MarkupPalette.h"

#include <initializer_list>

namespace {

// `preferred` where it keeps `minimum` against `other`, else black or white, whichever
// contrasts more with `other`: one of them always keeps at least 4.58.
quint32 contrastingColour(quint32 preferred, quint32 other, double minimum) {
    if (contrastRatio(preferred, other) >= minimum)
        return preferred;
    return contrastRatio(0x000000, other) >= contrastRatio(0xFFFFFF, other) ? 0x000000 : 0xFFFFFF;
}

} // namespace

EditorMarkColours editorMarkColours(quint32 background, quint32 text, quint32 highlight,
                                    quint32 highlightedText) {
    EditorMarkColours marks{};
    marks.caret = contrastingColour(text, background, kMinimumMarkContrast);
    marks.selectionBackground = contrastingColour(highlight, background, kMinimumMarkContrast);
    // Measured against the highlight just chosen, which may already be black or white, so
    // selectionBackground must be set first.
    marks.selectionText =
        contrastingColour(highlightedText, marks.selectionBackground, kMinimumSelectedTextContrast);
    return marks;
}

quint32 searchMatchColour(quint32 background) {
    constexpr quint32 kOrange = 0xFFA500;
    constexpr quint32 kDarkOrange = 0x9A3A00;
    if (contrastRatio(kOrange, background) >= kMinimumMarkContrast)
        return kOrange;
    return contrastingColour(kDarkOrange, background, kMinimumMarkContrast);
}

quint32 lineNumberColour(quint32 background, quint32 text) {
    quint32 halfway = 0;
    for (int shift : {0, 8, 16}) {
        // Each channel is averaged apart, so no carry reaches its neighbour. White and black give
        // 255 / 2 = 127, so 0x7F7F7F: about 5.2 against black, which is kept, but about 4.0
        // against white, where the black text colour is returned instead.
        const quint32 sum = (background >> shift & 0xFF) + (text >> shift & 0xFF);
        halfway |= (sum / 2) << shift;
    }
    if (contrastRatio(halfway, background) >= kMinimumSelectedTextContrast)
        return halfway;
    return contrastingColour(text, background, kMinimumSelectedTextContrast);
}

namespace {

// The first of `shades` that keeps kMinimumMarkContrast against `background`, else black or
// white.
quint32 firstVisibleShade(std::initializer_list<quint32> shades, quint32 background) {
    for (quint32 shade : shades) {
        if (contrastRatio(shade, background) >= kMinimumMarkContrast)
            return shade;
    }
    // The first shade has already failed, so this yields black or white. `shades` must not be
    // empty.
    return contrastingColour(*shades.begin(), background, kMinimumMarkContrast);
}

} // namespace

MarkupProblemColours markupProblemColours(quint32 background) {
    return {firstVisibleShade({0xD00000, 0xFF8080, 0x900000}, background),
            firstVisibleShade({0xFFB000, 0xB06A00, 0x8A5200}, background)};
}
