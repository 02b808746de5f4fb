/*
 * Reads the text tag by tag and keeps a stack of the open elements that need an end tag; the
 * greatest height of that stack is the answer. Comments, content that is not markup and elements
 * that never nest add nothing to it. The parse function refuses a text whose result is over its
 * limit before the parser sees it.
 */
#include "HtmlNesting.h"

#include "HtmlVocabulary.h"
#include "NameSet.h"

#include <QByteArray>

#include <vector>

namespace html {
namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isTagNameEnd(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>';
}

// Elements that never hold others, or close one another without end tags, or cannot stand
// inside one of their own kind.
bool neverNests(const QByteArray& name) {
    // Names are in lower case, as the caller makes them. Without "p" here, a thousand paragraphs
    // with no end tags would count as a thousand levels.
    static const NameSet kNames(
        "area base basefont bgsound br col embed frame hr image img input keygen link meta param "
        "source track wbr html head body p li dt dd option optgroup tr td th tbody thead tfoot "
        "colgroup caption rb rt rtc rp a nobr button form h1 h2 h3 h4 h5 h6");
    return kNames.contains(name);
}

// Where `needle` next stands in `text` from `from`, ignoring ASCII case; text.size() if nowhere.
qint64 findCaseless(QByteArrayView text, QByteArrayView needle, qint64 from) {
    // Jumps between occurrences of the needle's first byte, which is matched exactly; the caller's
    // needles begin with '<', which has no case. The needle must not be empty.
    for (qint64 at = from; at + needle.size() <= text.size(); ++at) {
        at = text.indexOf(needle.front(), at);
        if (at < 0 || at + needle.size() > text.size())
            break;
        if (text.sliced(at, needle.size()).compare(needle, Qt::CaseInsensitive) == 0)
            return at;
    }
    return text.size();
}

} // namespace

// In "<div><p><b>x</b><b>" the p is passed over, each b stands second on the stack, and the result
// is 2.
int estimatedDepth(QByteArrayView text, int limit) {
    std::vector<QByteArray> open;
    int deepest = 0;
    int foreign = 0; // open <svg> and <math>, where "/>" closes any element
    qint64 at = 0;
    while (at < text.size()) {
        at = text.indexOf('<', at);
        if (at < 0 || at + 1 >= text.size())
            break;
        if (text.sliced(at).startsWith("<!--")) {
            const qint64 close = text.indexOf("-->", at + 4);
            at = close < 0 ? text.size() : close + 3;
            continue;
        }
        const bool endTag = text[at + 1] == '/';
        qint64 nameBegin = at + (endTag ? 2 : 1);
        if (nameBegin >= text.size() || !isAsciiLetter(text[nameBegin])) {
            // Goes on just after the '<' or "</", so in "<<b>" the second bracket is still read as
            // a tag.
            at = nameBegin;
            continue;
        }
        qint64 nameEnd = nameBegin;
        // Longer names are cut at 32 bytes, in start and end tags alike, so they still match each
        // other.
        while (nameEnd < text.size() && nameEnd - nameBegin < 32 && !isTagNameEnd(text[nameEnd]))
            ++nameEnd;
        const QByteArray name = text.sliced(nameBegin, nameEnd - nameBegin).toByteArray().toLower();
        const qint64 tagEnd = text.indexOf('>', nameEnd);
        if (tagEnd < 0)
            break;
        at = tagEnd + 1;
        if (endTag) {
            // The innermost match closes along with everything opened inside it. An end tag that
            // matches nothing leaves the stack as it was.
            for (size_t i = open.size(); i-- > 0;) {
                if (open[i] != name)
                    continue;
                // Must run before the resize, while the names being dropped can still be read.
                for (size_t j = i; j < open.size(); ++j)
                    foreign -= open[j] == "svg" || open[j] == "math";
                open.resize(i);
                break;
            }
            continue;
        }
        // The parser reads the page with scripts off.
        const ElementContent content = elementContent(name, Scripting::Off);
        // Tags inside such content are plain characters. The scan resumes at the end tag, which
        // changes nothing because the element was never pushed.
        if (content != ElementContent::Markup) {
            const QByteArray close = "</" + name;
            at = content == ElementContent::PlainText ? text.size() : findCaseless(text, close, at);
            continue;
        }
        // Outside <svg> and <math> the slash has no effect in HTML: <div/> stays open and is
        // counted.
        const bool selfClosing = text[tagEnd - 1] == '/' && foreign > 0;
        if (neverNests(name) || selfClosing)
            continue;
        open.push_back(name);
        foreign += name == "svg" || name == "math";
        deepest = std::max(deepest, int(open.size()));
        // The stack grows by one at a time, so a text that is too deep gives limit + 1, not its
        // full depth.
        if (deepest > limit)
            break;
    }
    return deepest;
}

} // namespace html
