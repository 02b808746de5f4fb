#include "EditorMarkColours.h"

#include "MarkupPalette.h"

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
        const quint32 sum = (background >> shift & 0xFF) + (text >> shift & 0xFF);
        halfway |= (sum / 2) << shift;
    }
    if (contrastRatio(halfway, background) >= kMinimumSelectedTextContrast)
        return halfway;
    return contrastingColour(text, background, kMinimumSelectedTextContrast);
}
