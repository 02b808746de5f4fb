#pragma once

#include <QFont>

// The face the windows' forms were drawn in, "MS Sans Serif". Where the desktop lacks it, the
// font matcher shows its nearest sans-serif face instead.

// The forms' face `pixelSize` pixels high, as the forms size their texts.
QFont formFontInPixels(int pixelSize);

// The forms' face at `pointSize` points, for the font dialog, which counts in points.
QFont formFontInPoints(int pointSize);
