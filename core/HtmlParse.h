#pragma once

// Stand-in until the parser unit lands: the same declarations, no parsing.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <vector>

namespace html {
enum class Namespace { Html, Svg, MathMl };
struct ByteRange {
    qint64 begin = 0;
    qint64 end = 0;
    bool empty() const { return begin == end; }
};
struct Attribute {
    QByteArray name;
    QByteArray value;
    ByteRange range;
    ByteRange valueRange;
};
struct Node {
    enum class Kind { Element, Text, Comment };
    Kind kind = Kind::Element;
    int parent = -1;
    std::vector<int> children;
    QByteArray name;
    Namespace ns = Namespace::Html;
    std::vector<Attribute> attributes;
    ByteRange startTag;
    ByteRange endTag;
    qint64 end = 0;
    QByteArray text;
    ByteRange range;
};
struct ParseError {
    qint64 offset = 0;
    qint64 length = 0;
    QByteArray kind;
    QString message;
};
struct Tree {
    std::vector<Node> nodes;
    std::vector<ParseError> errors;
    bool hasDoctype = false;
    bool quirksMode = false;
    bool parsed = false;
};
struct ParseLimits {
    qint64 maxBytes = 32 * 1024 * 1024;
    int maxDepth = 4096;
    const std::atomic_bool* cancel = nullptr;
};
Tree parse(QByteArrayView utf8, const ParseLimits& limits = {});
} // namespace html
