#pragma once

#include "HtmlParse.h"
#include "MarkupCheck.h"

#include <vector>

// The markup check's rules about what may stand where, for what the parser itself does not
// report: required attributes and children, duplicate ids, unknown and obsolete elements and
// attributes, and elements out of place.
void checkContentRules(const html::Tree& tree, QByteArrayView text,
                       std::vector<MarkupProblem>& problems);
