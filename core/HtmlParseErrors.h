#pragma once

#include "HtmlParse.h"

#include <gumbo.h>

// Inside the HTML parser: its error records turned into the errors it reports. Nothing outside
// HtmlParse uses this.
namespace html {

// More errors than a page could use, for the parser to record (each of its records holds a copy
// of the open elements) and for the errors found beside them.
inline constexpr int kMostErrors = 100000;

// The parser's errors as sentences for the user, in text order, with `found` (errors found
// while copying the tree) and the elements left open that the parser closed without an end tag
// where one is required. The doctype's errors are among `found`: the parser's own are left out.
std::vector<ParseError> parseErrors(const GumboVector& errors, QByteArrayView text,
                                    const Tree& tree, std::vector<ParseError> found);

} // namespace html
