#pragma once

#include <QtGlobal>

#include <array>

// The kinds of markup that the editor colours apart from plain text.
enum class MarkupClass {
    Tag,
    UnknownTag,
    Attribute,
    AttributeValue,
    Comment,
    Entity,
    ScriptKeyword,
    ScriptString,
    ScriptNumber,
    CssSelector,
    CssProperty,
    CssValue,
    CssAtRule,
};

inline constexpr std::array<MarkupClass, 13> kMarkupClasses{
    MarkupClass::Tag,           MarkupClass::UnknownTag,
    MarkupClass::Attribute,     MarkupClass::AttributeValue,
    MarkupClass::Comment,       MarkupClass::Entity,
    MarkupClass::ScriptKeyword, MarkupClass::ScriptString,
    MarkupClass::ScriptNumber,  MarkupClass::CssSelector,
    MarkupClass::CssProperty,   MarkupClass::CssValue,
    MarkupClass::CssAtRule,
};

// The least contrast ratio that every markup colour keeps against the editor's background.
inline constexpr double kMinimumMarkupContrast = 4.5;

// The contrast ratio of two 0xRRGGBB colours by WCAG 2.x's formula: 1 for equal colours up to
// 21 for black against white.
double contrastRatio(quint32 first, quint32 second);

// The colour of `markupClass` on `background`, both 0xRRGGBB: the class's own hue, made as dark
// or as light as it must be to keep kMinimumMarkupContrast against the background. On a
// background where no shade of the hue can, the colour is black or white.
quint32 markupColour(MarkupClass markupClass, quint32 background);
