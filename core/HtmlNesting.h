#pragma once

#include <QByteArrayView>

// Inside the HTML parser: how deep a text may nest, found in one pass before the parser runs,
// since the parser's time and memory grow with the square of the depth. The estimate counts the
// elements whose end tag is required as a stack closed by end tags; elements whose end tag may be
// left out close one another, so a tree is at most a few times deeper than the estimate.
namespace html {

// The deepest nesting of the text as estimated, stopping once past `limit`.
int estimatedDepth(QByteArrayView text, int limit);

} // namespace html
