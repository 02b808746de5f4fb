/*
 * Holds the elements of a parsed page against content rules and appends a problem to the caller's
 * list where one is broken. checkContentRules goes over the nodes once and runs the whole rule
 * table on one element before the next, so problems come grouped by element and are not sorted by
 * position. The rules share one RuleContext, whose id table fills as the walk goes on; apart from
 * that, a rule looks only at the element, its children and its ancestors.
 */
#include "MarkupRules.h"

#include "MarkupVocabulary.h"
#include "NameSet.h"

#include <QHash>

namespace {

using html::Node;
using Severity = MarkupProblem::Severity;

QString quoted(const QByteArray& name) {
    return QStringLiteral("\u201c") + QString::fromUtf8(name) + QStringLiteral("\u201d");
}

bool isCustomElement(const Node& node) {
    // A hyphen marks a custom element, such as "x-card"; checkVocabulary has no say over its name
    // or attributes.
    return node.name.contains('-');
}

// Gives the first attribute of that name, or null. The pointer leads into the node's own list, so
// it holds only while the tree is unchanged.
const html::Attribute* attributeNamed(const Node& node, const char* name) {
    for (const html::Attribute& attribute : node.attributes)
        if (attribute.name == name)
            return &attribute;
    return nullptr;
}

// What the rules see: the tree, the text, and what earlier elements left behind.
struct RuleContext {
    // The tree, the text and the problem list belong to the caller and must outlive the context.
    const html::Tree& tree;
    QByteArrayView text;
    QHash<QByteArray, int> ids; // each id and the first element holding it
    std::vector<MarkupProblem>& problems;

    // A negative parent index means that the node has no parent.
    const Node* parentOf(const Node& node) const {
        return node.parent >= 0 ? &tree.nodes[node.parent] : nullptr;
    }
    void report(Severity severity, html::ByteRange range, QString message) {
        problems.push_back({severity, range.begin, range.end, std::move(message)});
    }
};

void requireAttributes(RuleContext& context, const Node& node) {
    if (node.name != "img")
        return;
    // Only absence counts, so alt="" passes. A srcset stands in for src, and a bare <img> gives
    // two problems.
    for (const char* required : {"alt", "src"})
        if (attributeNamed(node, required) == nullptr &&
            !(qstrcmp(required, "src") == 0 && attributeNamed(node, "srcset") != nullptr))
            context.report(Severity::Error, node.startTag,
                           QStringLiteral("Element %1 is missing required attribute %2.")
                               .arg(quoted(node.name), quoted(required)));
}

// The bytes of the tag that begins at `offset`, or of one byte where none does.
html::ByteRange tagAt(QByteArrayView text, qint64 offset) {
    // An offset at the end marks the last byte: 100 in a text of 100 bytes gives 99 to 100, and an
    // empty text gives an empty range.
    if (offset >= text.size())
        return {std::max<qint64>(text.size() - 1, 0), text.size()};
    if (text[offset] != '<')
        return {offset, offset + 1};
    const qint64 close = text.indexOf('>', offset);
    // "</head>" at 40 gives 40 to 47; a tag that is never closed is marked to the end of the text.
    return {offset, close < 0 ? text.size() : close + 1};
}

void requireTitle(RuleContext& context, const Node& node) {
    if (node.name != "head")
        return;
    // Only direct children count, and an empty title is enough.
    for (int child : node.children)
        if (context.tree.nodes[child].name == "title")
            return;
    // Marked where the head ends: at its end tag, or where what closed it begins.
    const html::ByteRange at =
        tagAt(context.text, node.endTag.empty() ? node.end : node.endTag.begin);
    context.report(Severity::Error, at,
                   QStringLiteral("Element \u201chead\u201d is missing a required instance of "
                                  "child element \u201ctitle\u201d."));
}

void checkIds(RuleContext& context, const Node& node) {
    const html::Attribute* id = attributeNamed(node, "id");
    if (id == nullptr)
        return;
    if (id->value.isEmpty()) {
        context.report(Severity::Error, id->range,
                       QStringLiteral("Bad value \u201c\u201d for attribute \u201cid\u201d on "
                                      "element %1: An ID must not be the empty string.")
                           .arg(quoted(node.name)));
        // Returns before the table is touched: an empty id, or below one with whitespace, is
        // reported for that each time and not as a duplicate.
        return;
    }
    if (id->value.contains(' ') || id->value.contains('\t') || id->value.contains('\n')) {
        context.report(Severity::Error, id->range,
                       QStringLiteral("Bad value %1 for attribute \u201cid\u201d on element %2: "
                                      "An ID must not contain whitespace.")
                           .arg(quoted(id->value), quoted(node.name)));
        return;
    }
    // The index is the distance from the start of the vector, so `node` must be the element inside
    // tree.nodes and not a copy.
    const int index = int(&node - context.tree.nodes.data());
    const auto first = context.ids.constFind(id->value);
    if (first == context.ids.constEnd()) {
        context.ids.insert(id->value, index);
        return;
    }
    // The table keeps the first holder and each later one is reported, so three elements with the
    // same id give two problems. Ids are compared byte by byte: "Top" and "top" differ.
    context.report(Severity::Error, node.startTag,
                   QStringLiteral("Duplicate ID %1.").arg(quoted(id->value)));
}

void checkVocabulary(RuleContext& context, const Node& node) {
    if (isCustomElement(node))
        return;
    if (!isKnownElement(node.name)) {
        context.report(Severity::Error, node.startTag,
                       QStringLiteral("The %1 element is a completely-unknown element that is "
                                      "not allowed anywhere in any HTML content.")
                           .arg(quoted(node.name)));
        // An unknown element gets this one problem from the rule; its attributes are not looked
        // at.
        return;
    }
    if (const char* replacement = obsoleteElementReplacement(node.name))
        context.report(Severity::Warning, node.startTag,
                       QStringLiteral("The %1 element is obsolete. ").arg(quoted(node.name)) +
                           QString::fromUtf8(replacement));
    for (const html::Attribute& attribute : node.attributes) {
        // An attribute with an empty range has no bytes in the text to underline.
        if (attribute.range.empty())
            continue;
        // Asked first, so an obsolete attribute gets its milder warning only if isKnownAttribute
        // accepts it too.
        if (!isKnownAttribute(node.name, attribute.name))
            context.report(Severity::Error, attribute.range,
                           QStringLiteral("Attribute %1 not allowed on element %2 at this point.")
                               .arg(quoted(attribute.name), quoted(node.name)));
        else if (isObsoleteAttribute(node.name, attribute.name))
            context.report(Severity::Warning, attribute.range,
                           QStringLiteral("The %1 attribute on the %2 element is obsolete. Use "
                                          "CSS instead.")
                               .arg(quoted(attribute.name), quoted(node.name)));
    }
}

// Elements that hold only phrasing content (text and the elements of a line).
bool holdsPhrasingOnly(const QByteArray& name) {
    // What `a`, `ins` and `del` may hold depends on their parent under the HTML standard, so a
    // name alone cannot place them here. The set is built once, on the first call.
    static const NameSet kNames(
        "abbr b bdi bdo cite code data dfn em h1 h2 h3 h4 h5 h6 i kbd label mark p pre q s samp "
        "small span strong sub sup time u var button legend output ruby rt rp");
    return kNames.contains(name);
}

// Elements that may stand only where flow content may.
bool isFlowOnly(const QByteArray& name) {
    // Headings, `p` and `pre` are in both lists: they need flow content around them but hold only
    // phrasing, so an h2 inside a p is reported.
    static const NameSet kNames(
        "address article aside blockquote details dialog div dl fieldset figcaption figure "
        "footer form h1 h2 h3 h4 h5 h6 header hgroup hr main menu nav ol p pre search section "
        "table ul");
    return kNames.contains(name);
}

// Elements that may stand only in <head>.
bool isHeadOnly(const Node& node) {
    static const NameSet kNames("title base style");
    // A meta with itemprop carries microdata and may stand in the body as well.
    return kNames.contains(node.name) ||
           (node.name == "meta" && attributeNamed(node, "itemprop") == nullptr);
}

// Where each element may stand, as far as a parent tells.
bool allowedIn(const Node& node, const Node& parent, const RuleContext& context) {
    const QByteArray& name = node.name;
    // Comes before the other tests because a template may hold fragments, such as a lone li, that
    // need another parent elsewhere.
    if (parent.name == "template")
        return true;
    if (name == "li")
        return parent.name == "ul" || parent.name == "ol" || parent.name == "menu";
    if (name == "dt" || name == "dd") {
        // A div may group the terms of a list, so dl > div > dt passes while a dt in any other div
        // does not.
        const Node* grandparent = context.parentOf(parent);
        return parent.name == "dl" ||
               (parent.name == "div" && grandparent != nullptr && grandparent->name == "dl");
    }
    if (isHeadOnly(node))
        return parent.name == "head" || parent.name == "noscript";
    if (isFlowOnly(name))
        return !holdsPhrasingOnly(parent.name);
    // Whatever no test above covers is allowed, so a new restriction needs its own test before
    // this line.
    return true;
}

void checkPlace(RuleContext& context, const Node& node) {
    const Node* parent = context.parentOf(node);
    // The lists know HTML names only, so an element whose parent is SVG or MathML, such as
    // foreignObject, is not judged.
    if (parent == nullptr || parent->ns != html::Namespace::Html ||
        allowedIn(node, *parent, context))
        return;
    context.report(Severity::Error, node.startTag,
                   QStringLiteral("Element %1 not allowed as child of element %2 in this "
                                  "context. (Suppressing further errors from this subtree.)")
                       .arg(quoted(node.name), quoted(parent->name)));
}

// Links and buttons may not hold one another.
void checkInteractiveNesting(RuleContext& context, const Node& node) {
    static const NameSet kInteractive("a button select textarea input");
    if (!kInteractive.contains(node.name))
        return;
    // A hidden input is not shown and cannot be used, so it may stand inside a link. The type is
    // compared without regard to case.
    if (node.name == "input") {
        const html::Attribute* type = attributeNamed(node, "type");
        if (type != nullptr && type->value.compare("hidden", Qt::CaseInsensitive) == 0)
            return;
    }
    // Climbs through all ancestors, so a button in a span in a link is found too.
    for (const Node* above = context.parentOf(node); above != nullptr;
         above = context.parentOf(*above)) {
        if (above->name == "a" || above->name == "button") {
            context.report(Severity::Error, node.startTag,
                           QStringLiteral("The element %1 must not appear as a descendant of the "
                                          "%2 element.")
                               .arg(quoted(node.name), quoted(above->name)));
            // Stops at the nearest one: an input in a button in a link is reported once, against
            // the button.
            return;
        }
    }
}

// The rules, each run on every HTML element written in the page, in tree order.
constexpr void (*kRules[])(RuleContext&, const Node&) = {
    requireAttributes, requireTitle, checkIds, checkVocabulary, checkPlace, checkInteractiveNesting,
};

} // namespace

// `text` must be the very text that `tree` was parsed from, since the rules use the tree's offsets
// to read it. Problems already in the list are kept.
void checkContentRules(const html::Tree& tree, QByteArrayView text,
                       std::vector<MarkupProblem>& problems) {
    RuleContext context{tree, text, {}, problems};
    for (const Node& node : tree.nodes) {
        // Elements of SVG and MathML have vocabularies of their own; by these rules they would be
        // reported as unknown.
        if (node.kind != Node::Kind::Element || node.ns != html::Namespace::Html)
            continue;
        // The implied head is checked for its title; other implied elements are not written.
        if (node.startTag.empty() && node.name != "head")
            continue;
        for (const auto rule : kRules)
            rule(context, node);
    }
}
