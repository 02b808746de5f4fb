#pragma once

// Scintilla's colours are 0xBBGGRR, the palette's 0xRRGGBB: the same swap turns either into
// the other.
inline long swapRedAndBlue(long colour) {
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}
