#pragma once

#include "HtmlParse.h"

#include <QByteArray>

namespace html {

// Element `node` of `tree` written out as the browser engine's outerHTML gives it: SVG names in
// their own case, void elements without an end tag, text escaped except in the elements whose
// content is raw text, template content in its template. UTF-8, as the tree holds it.
QByteArray outerHtml(const Tree& tree, int node);

} // namespace html
