/*
 * Keeps the colour themes in one constant table, built at compile time, and hands callers a
 * reference to it, valid for the whole run.
 */
#include "ThemeTable.h"

namespace {

constexpr quint32 kBlack = 0x000000;
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kLime = 0x00FF00;
constexpr quint32 kBlue = 0x0000FF;
constexpr quint32 kYellow = 0xFFFF00;
constexpr quint32 kSkyBlue = 0xA6CAF0;

// Background comes before text, so N5 is lime on black. With fewer rows than the stated size this
// still compiles, leaving null names at the end.
constexpr std::array<Theme, 6> kThemes{{
    {"N3", "Black-and-white", kBlack, kWhite},
    {"N4", "White - black", kWhite, kBlack},
    {"N5", "Black - green", kBlack, kLime},
    {"N6", "Dark blue - yellow", kBlue, kYellow},
    {"N7", "Dark blue - white", kBlue, kWhite},
    {"N8", "Blue - black", kSkyBlue, kBlack},
}};

} // namespace

const std::array<Theme, 6>& themes() {
    return kThemes;
}
