// The style sheet inside <style> is coloured by its parts: selectors, at-rules, property names,
// values and comments, whatever strings, comments and nested blocks it holds.

#include "CssTokens.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Part = std::pair<std::string, MarkupClass>;

// Short names for the classes, so that the rows below can be read as pairs of text and class.
constexpr MarkupClass Selector = MarkupClass::CssSelector;
constexpr MarkupClass Property = MarkupClass::CssProperty;
constexpr MarkupClass Value = MarkupClass::CssValue;
constexpr MarkupClass AtRule = MarkupClass::CssAtRule;
// Comments take a class without the Css prefix, and the "<!--" and "-->" markers are expected to
// take the same one.
constexpr MarkupClass Comment = MarkupClass::Comment;

// Replaces the offsets of the tokens by the text they cover, in the order cssTokens gives them.
// Braces, colons, semicolons and the blanks around parts belong to no token, so they are missing
// from the result; a token that is one character too long shows up as a wrong text.
std::vector<Part> partsOf(const std::string& styleSheet) {
    std::vector<Part> parts;
    for (const CssToken& token : cssTokens(styleSheet))
        parts.emplace_back(styleSheet.substr(token.start, token.length), token.markupClass);
    return parts;
}

TEST(CssTokens, TellsThePartsOfAStyleSheetApart) {
    const struct {
        const char* name;
        std::string styleSheet;
        std::vector<Part> parts;
    } cases[] = {
        {"a rule",
         "\r\np.note > a, h1 {\r\n  color: red;\r\n  margin: 0 auto\r\n}\r\n",
         {{"p.note > a, h1", Selector},
          {"color", Property},
          {"red", Value},
          {"margin", Property},
          {"0 auto", Value}}},
        {"a pseudo-class is part of the selector",
         "a:hover{color:#00F !important}",
         {{"a:hover", Selector}, {"color", Property}, {"#00F !important", Value}}},
        {"comments between and inside the parts",
         "/* head */ h1 /* big */ { margin: 0 /* none */; }",
         {{"/* head */", Comment},
          {"h1", Selector},
          {"/* big */", Comment},
          {"margin", Property},
          {"0", Value},
          {"/* none */", Comment}}},
        {"braces, colons and semicolons inside strings and urls",
         "a[title=\"{x}\"] { content: \"}; a:b\"; background: url(data:image/png;base64,AA) }",
         {{"a[title=\"{x}\"]", Selector},
          {"content", Property},
          {"\"}; a:b\"", Value},
          {"background", Property},
          {"url(data:image/png;base64,AA)", Value}}},
        {"rules nested in an at-rule, and an at-rule without a block",
         "@import url(\"x.css\");\n@media (max-width: 600px) {\n p { font: 12px/1.2 serif; }\n}",
         {{"@import", AtRule},
          {"url(\"x.css\")", Value},
          {"@media", AtRule},
          {"(max-width: 600px)", Value},
          {"p", Selector},
          {"font", Property},
          {"12px/1.2 serif", Value}}},
        {"the markers that hide a style sheet from old browsers",
         "<!--\nb { x: y }\n-->",
         {{"<!--", Comment}, {"b", Selector}, {"x", Property}, {"y", Value}, {"-->", Comment}}},
        {"text being typed: an unclosed rule, comment and string",
         "p { color: \"re\n/* open",
         {{"p", Selector}, {"color", Property}, {"\"re", Value}, {"/* open", Comment}}},
        {"a name with no value yet", "p { col }", {{"p", Selector}, {"col", Property}}},
        {"a parenthesis left open in a selector ends with it",
         "a:not( {color:red} p {margin:0}",
         {{"a:not(", Selector},
          {"color", Property},
          {"red", Value},
          {"p", Selector},
          {"margin", Property},
          {"0", Value}}},
        {"a parenthesis left open in a value ends with it",
         "p { width: calc(1px + ; color: red }",
         {{"p", Selector},
          {"width", Property},
          {"calc(1px +", Value},
          {"color", Property},
          {"red", Value}}},
        {"an unquoted url left open ends at its line's brace",
         "p { background: URL(a.png }\nb { x: y }",
         {{"p", Selector},
          {"background", Property},
          {"URL(a.png", Value},
          {"b", Selector},
          {"x", Property},
          {"y", Value}}},
        {"nothing but blanks", " \r\n\t", {}},
    };
    // All rows share one test, so the name is added to tell which one failed. EXPECT_EQ lets the
    // loop go on to the remaining rows after a failure.
    for (const auto& c : cases)
        EXPECT_EQ(partsOf(c.styleSheet), c.parts) << c.name;
}

} // namespace
