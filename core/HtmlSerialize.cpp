/*
 * Turns one node of the parsed tree, with everything below it, back into markup. outerHtml starts
 * an empty buffer, and appendNode walks the tree depth first and adds to that one buffer, so the
 * output comes out in document order. For each element it restores the spelling of the names,
 * writes the attributes, then calls itself for the children. Text is escaped or copied depending
 * on the element it sits directly in, which elementContent from the vocabulary decides. The tree
 * is only read: its nodes refer to each other by index into tree.nodes.
 */
#include "HtmlSerialize.h"

#include "HtmlVocabulary.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace html {
namespace {

// These names are matched exactly and only for elements in the HTML namespace, so they must be
// lower case, as the tree holds them. An element listed here loses its end tag and its children
// are not visited. The search is linear, so the order is free.
constexpr std::string_view kVoidElements[] = {
    "area", "base",  "basefont", "bgsound", "br",   "col",   "embed",  "frame", "hr",
    "img",  "input", "keygen",   "link",    "meta", "param", "source", "track", "wbr"};

// SVG's names written in mixed case, which the tree holds in lower case.
constexpr std::string_view kSvgElementNames[] = {"altGlyph",
                                                 "altGlyphDef",
                                                 "altGlyphItem",
                                                 "animateColor",
                                                 "animateMotion",
                                                 "animateTransform",
                                                 "clipPath",
                                                 "feBlend",
                                                 "feColorMatrix",
                                                 "feComponentTransfer",
                                                 "feComposite",
                                                 "feConvolveMatrix",
                                                 "feDiffuseLighting",
                                                 "feDisplacementMap",
                                                 "feDistantLight",
                                                 "feDropShadow",
                                                 "feFlood",
                                                 "feFuncA",
                                                 "feFuncB",
                                                 "feFuncG",
                                                 "feFuncR",
                                                 "feGaussianBlur",
                                                 "feImage",
                                                 "feMerge",
                                                 "feMergeNode",
                                                 "feMorphology",
                                                 "feOffset",
                                                 "fePointLight",
                                                 "feSpecularLighting",
                                                 "feSpotLight",
                                                 "feTile",
                                                 "feTurbulence",
                                                 "foreignObject",
                                                 "glyphRef",
                                                 "linearGradient",
                                                 "radialGradient",
                                                 "textPath"};
// Kept apart from the element names because each list is searched for its own kind of name;
// glyphRef stands in both. An SVG attribute missing here is written in the case the tree holds.
constexpr std::string_view kSvgAttributeNames[] = {"attributeName",
                                                   "attributeType",
                                                   "baseFrequency",
                                                   "baseProfile",
                                                   "calcMode",
                                                   "clipPathUnits",
                                                   "diffuseConstant",
                                                   "edgeMode",
                                                   "filterUnits",
                                                   "glyphRef",
                                                   "gradientTransform",
                                                   "gradientUnits",
                                                   "kernelMatrix",
                                                   "kernelUnitLength",
                                                   "keyPoints",
                                                   "keySplines",
                                                   "keyTimes",
                                                   "lengthAdjust",
                                                   "limitingConeAngle",
                                                   "markerHeight",
                                                   "markerUnits",
                                                   "markerWidth",
                                                   "maskContentUnits",
                                                   "maskUnits",
                                                   "numOctaves",
                                                   "pathLength",
                                                   "patternContentUnits",
                                                   "patternTransform",
                                                   "patternUnits",
                                                   "pointsAtX",
                                                   "pointsAtY",
                                                   "pointsAtZ",
                                                   "preserveAlpha",
                                                   "preserveAspectRatio",
                                                   "primitiveUnits",
                                                   "refX",
                                                   "refY",
                                                   "repeatCount",
                                                   "repeatDur",
                                                   "requiredExtensions",
                                                   "requiredFeatures",
                                                   "specularConstant",
                                                   "specularExponent",
                                                   "spreadMethod",
                                                   "startOffset",
                                                   "stdDeviation",
                                                   "stitchTiles",
                                                   "surfaceScale",
                                                   "systemLanguage",
                                                   "tableValues",
                                                   "targetX",
                                                   "targetY",
                                                   "textLength",
                                                   "viewBox",
                                                   "viewTarget",
                                                   "xChannelSelector",
                                                   "yChannelSelector",
                                                   "zoomAndPan"};

// The comparison is exact, case included. The view carries the array's length, so the bytes are
// compared without a copy.
template <typename Names> bool contains(const Names& names, const QByteArray& name) {
    return std::find(std::begin(names), std::end(names),
                     std::string_view(name.constData(), std::size_t(name.size()))) !=
           std::end(names);
}

// `name` in the case that `names` gives it, if they hold it in any case.
template <typename Names> QByteArray inCaseOf(const Names& names, const QByteArray& name) {
    // The result is the list's spelling, not the caller's: "lineargradient" comes back as
    // "linearGradient". The sizes take part in the comparison, so "fefunc" does not match
    // "feFuncA".
    for (std::string_view known : names)
        if (name.compare(QByteArrayView(known.data(), qsizetype(known.size())),
                         Qt::CaseInsensitive) == 0)
            return QByteArray(known.data(), qsizetype(known.size()));
    // Names that are lower case anyway, such as "rect", need no entry and end up here.
    return name;
}

// Only SVG elements are respelled: a "clippath" in the HTML namespace stays as it is, while in SVG
// it becomes "clipPath".
QByteArray elementName(const Node& element) {
    return element.ns == Namespace::Svg ? inCaseOf(kSvgElementNames, element.name) : element.name;
}

// The element is passed for its namespace alone, since the same attribute name is spelled
// differently in SVG, MathML and HTML.
QByteArray attributeName(const Node& element, const QByteArray& name) {
    if (element.ns == Namespace::Svg)
        return inCaseOf(kSvgAttributeNames, name);
    // The one MathML attribute with capitals, so it gets a plain test instead of a list.
    if (element.ns == Namespace::MathMl && name == "definitionurl")
        return "definitionURL";
    return name;
}

// Escapes `text` as the engine does: '&' and no-break spaces always, then '"' in an attribute
// value, '<' and '>' in text.
void appendEscaped(QByteArray& out, const QByteArray& text, bool attribute) {
    // One pass over the bytes of the UTF-8 text. Bytes of multi-byte characters are all above the
    // ASCII range, so they can't be mistaken for one of the escaped characters. As text, "a<b & c"
    // becomes "a&lt;b &amp; c"; as an attribute value, it becomes "a<b &amp; c".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&') {
            out += "&amp;";
        } else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
            out += "&nbsp;";
            // Steps over the A0 as well, which would otherwise be written as a stray byte after
            // the reference.
            ++i;
        } else if (attribute && c == '"') {
            out += "&quot;";
        } else if (!attribute && c == '<') {
            out += "&lt;";
        } else if (!attribute && c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
}

// Whether the engine writes the element's text out as it holds it: the text of the elements whose
// content is raw text, not of those that read character references. It runs pages with scripts
// on, so <noscript> is one of them.
bool textWrittenAsHeld(const Node& element) {
    // The raw text rule goes by name and belongs to HTML alone: the text of an SVG <style> or
    // <script> is escaped like other text.
    if (element.ns != Namespace::Html)
        return false;
    const ElementContent content = elementContent(element.name, Scripting::On);
    // EscapableRawText is left out, so the text of <textarea> and <title> is escaped: there,
    // character references are read back as characters.
    return content == ElementContent::RawText || content == ElementContent::PlainText;
}

// `index` must be a valid position in tree.nodes. The recursion goes as deep as the tree is nested
// below this node.
void appendNode(QByteArray& out, const Tree& tree, int index) {
    const Node& node = tree.nodes[std::size_t(index)];
    if (node.kind == Node::Kind::Comment) {
        // Character references are not read inside comments, so escaping here would change the
        // comment's text.
        out += "<!--" + node.text + "-->";
        return;
    }
    if (node.kind == Node::Kind::Text) {
        // A negative parent index means there is no parent, and the text is then escaped.
        // Otherwise only the direct parent decides, not elements further up.
        const Node* parent = node.parent >= 0 ? &tree.nodes[std::size_t(node.parent)] : nullptr;
        if (parent && textWrittenAsHeld(*parent))
            out += node.text;
        else
            appendEscaped(out, node.text, false);
        return;
    }
    // Worked out once and used for both tags, so that the start and end tags agree in case.
    const QByteArray name = elementName(node);
    out += '<' + name;
    for (const Attribute& attribute : node.attributes) {
        // Attributes keep the order the tree has them in. The value is put in double quotes even
        // when empty, giving name="", which is why appendEscaped must turn '"' into a reference
        // there.
        out += ' ' + attributeName(node, attribute.name) + "=\"";
        appendEscaped(out, attribute.value, true);
        out += '"';
    }
    out += '>';
    // The test takes the tree's own lower-case name together with the namespace, so an SVG or
    // MathML element that shares a void element's name still gets its end tag.
    if (node.ns == Namespace::Html && contains(kVoidElements, node.name))
        return;
    for (int child : node.children)
        appendNode(out, tree, child);
    // Reached for elements without children too: an empty <div> gives "<div></div>", and an empty
    // SVG <rect> gives "<rect></rect>", not a self-closing tag.
    out += "</" + name + '>';
}

} // namespace

// `node` is an index into tree.nodes. For a <p> holding the text "a<b" and then a <br>, the result
// is "<p>a&lt;b<br></p>".
QByteArray outerHtml(const Tree& tree, int node) {
    QByteArray out;
    appendNode(out, tree, node);
    return out;
}

} // namespace html
