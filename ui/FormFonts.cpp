/*
 * Both sizes start from the same face, and setting a pixel size or a point size replaces the
 * other.
 */
#include "FormFonts.h"

namespace {

QFont formFace() {
    return QFont(QStringLiteral("MS Sans Serif"));
}

} // namespace

QFont formFontInPixels(int pixelSize) {
    QFont font = formFace();
    font.setPixelSize(pixelSize);
    return font;
}

QFont formFontInPoints(int pointSize) {
    QFont font = formFace();
    font.setPointSize(pointSize);
    return font;
}
