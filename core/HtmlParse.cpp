#include "HtmlParse.h"

namespace html {
Tree parse(QByteArrayView, const ParseLimits&) {
    return {};
}
} // namespace html
