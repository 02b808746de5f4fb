#pragma once

#include "MarkupPalette.h"

#include <string_view>
#include <vector>

// A stretch of a style sheet that markup highlighting colours: `length` bytes from `start`.
struct CssToken {
    int start;
    int length;
    MarkupClass markupClass;
};

// The selectors, at-rules with their preludes, property names, property values and comments
// of the style sheet inside a <style> element, in the order they appear. Blanks around each
// part stay out of it. A part is told by what ends it: a selector by "{", a declaration by
// ";" or "}", so that rules nested in @media and incomplete text being typed are told apart
// without keeping track of the blocks.
std::vector<CssToken> cssTokens(std::string_view styleSheet);
