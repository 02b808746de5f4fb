#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <vector>

// The HTML parser: the HTML standard's tokenizer and tree construction (quirks mode included) run
// on the document's UTF-8 text, giving the tree a browser builds from it, where each of its
// elements, attributes, texts and comments stands in the text, and the parse errors the standard
// defines, each with a sentence for the user.
namespace html {

enum class Namespace { Html, Svg, MathMl };

// Bytes of the parsed UTF-8 text; empty (begin == end) where the parser implied a tag.
struct ByteRange {
    qint64 begin = 0;
    qint64 end = 0;
    bool empty() const { return begin == end; }
};

struct Attribute {
    QByteArray name;      // lower case as the tokenizer gives it
    QByteArray value;     // character references decoded
    ByteRange range;      // the whole `name="value"` as written
    ByteRange valueRange; // the value as written, without quotes (empty when no value)
};

struct Node {
    enum class Kind { Element, Text, Comment };
    Kind kind = Kind::Element;
    int parent = -1;           // index into Tree::nodes of the parent element; -1 at the top
    std::vector<int> children; // indexes into Tree::nodes, in tree order
    // Elements:
    QByteArray name; // lower-case local name as the tree builder names it
    Namespace ns = Namespace::Html;
    std::vector<Attribute> attributes;
    ByteRange startTag; // as written; empty when the parser implied the element, or made it again
                        // (a formatting element reopened after the element holding it closed)
    ByteRange endTag;   // as written; empty when implied or missing
    bool reopened = false; // made again from a formatting element written earlier, which the
                           // text does not show there
    qint64 end = 0;        // where the element ends in the text: after its end tag, else where what
                           // closed it begins, else the end of the text
    // Text and comments: the content as the tree holds it, and where it stands in the text.
    QByteArray text;
    ByteRange range;
};

struct ParseError {
    qint64 offset = 0; // byte offset in the text where the problem is
    qint64 length = 0; // bytes to mark (at least 1 when the text is not empty)
    QByteArray kind;   // stable short name, e.g. "stray-end-tag", "unclosed-element"
    QString message;   // one English sentence for the user, naming the tag
};

struct Tree {
    // Tree order; nodes[0] is the <html> element when parsed. Comments before or after <html>
    // follow its subtree, at the top (parent -1).
    std::vector<Node> nodes;
    std::vector<ParseError> errors; // in text order
    bool hasDoctype = false;
    bool quirksMode = false;
    bool limitedQuirksMode = false; // "almost standards": only table cells' images differ
    bool parsed = false;            // false when too large, too deep, or cancelled
};

struct ParseLimits {
    qint64 maxBytes = 32 * 1024 * 1024;
    int maxDepth = 4096; // deeper text is not parsed (parsed == false), never a crash
    const std::atomic_bool* cancel = nullptr;
};

// Parses the text. Safe on any thread and on any bytes: invalid UTF-8 reads as U+FFFD.
Tree parse(QByteArrayView utf8, const ParseLimits& limits = {});

} // namespace html
