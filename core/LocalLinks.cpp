/*
 * Finds the addresses in a parsed page that lead to local files, each with its byte range in the
 * text. localLinks walks the elements and hands their value ranges to a LinkCollector, which cuts
 * them into single addresses, resolves each through localPathOf against the page's base and keeps
 * those that give a path. The ranges refer to the text as written, even where the path comes from
 * a value whose character references were decoded.
 */
#include "LocalLinks.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

using html::Node;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Attributes that hold one address, on any element.
bool holdsAddress(const QByteArray& element, const QByteArray& attribute) {
    // The href of <base> is what the other links resolve against; baseOf reads it, and it is not
    // listed as a link.
    if (attribute == "href")
        return element != "base";
    if (attribute == "src" || attribute == "poster")
        return true;
    return attribute == "data" && element == "object";
}

// The part of `text` from `begin` to `end` without the blanks around it.
void trimBlanks(QByteArrayView text, qint64& begin, qint64& end) {
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
}

// Gathers the links of one text. It holds only a view, so the text must outlive it.
class LinkCollector {
public:
    LinkCollector(QByteArrayView text, QUrl base) : text_(text), base_(std::move(base)) {}

    // An address written at [begin, end) of the text; `decoded` when the text holds character
    // references that the parser decoded.
    void add(qint64 begin, qint64 end, const QByteArray& decoded = {}) {
        // Narrows begin and end in place, so the stored range leaves out the blanks too.
        trimBlanks(text_, begin, end);
        if (begin >= end)
            return;
        const QByteArray written = text_.sliced(begin, end - begin).toByteArray();
        const QString path = localPathOf(decoded.isEmpty() ? written : decoded.trimmed(), base_);
        if (!path.isEmpty())
            links_.push_back({begin, end, written, path});
    }

    // The addresses of a srcset: each candidate's first word.
    void addSourceSet(html::ByteRange value) {
        qint64 at = value.begin;
        while (at < value.end) {
            while (at < value.end && (isBlank(text_[at]) || text_[at] == ','))
                ++at;
            const qint64 begin = at;
            // Only a blank ends the word, so a comma inside an address, as in "a,b.png", stays
            // part of it.
            while (at < value.end && !isBlank(text_[at]))
                ++at;
            qint64 end = at;
            // A comma ends a candidate without a descriptor.
            while (end > begin && text_[end - 1] == ',')
                --end;
            add(begin, end);
            while (at < value.end && text_[at] != ',')
                ++at;
        }
    }

    // The url(…) of a style sheet or a style attribute.
    void addStyleUrls(html::ByteRange sheet) {
        qint64 at = sheet.begin;
        while (at < sheet.end) {
            const qint64 found = indexOfCaseless(at, sheet.end, "url(");
            if (found < 0)
                return;
            at = found + 4;
            while (at < sheet.end && isBlank(text_[at]))
                ++at;
            const QByteArrayView quote = quoteAt(at, sheet.end);
            const qint64 begin = at + quote.size();
            // Without an opening quote the address runs to the bracket; with one, to the same
            // quote again, so a bracket inside quotes belongs to the address.
            qint64 close =
                quote.isEmpty() ? text_.indexOf(')', begin) : text_.indexOf(quote, begin);
            // The search runs over the whole text, so a close found beyond the sheet counts as
            // none and the address ends with the sheet.
            close = close < 0 || close > sheet.end ? sheet.end : close;
            add(begin, close);
            // Steps over the closing quote as written, six bytes for &quot;, or over the one-byte
            // bracket.
            at = close + std::max<qint64>(quote.size(), 1);
        }
    }

    std::vector<LocalLink> take() {
        // Links arrive in node order, while callers are promised text order.
        std::stable_sort(links_.begin(), links_.end(),
                         [](const LocalLink& a, const LocalLink& b) { return a.begin < b.begin; });
        // Leaves the collector without its links, so this is the last call on it.
        return std::move(links_);
    }

private:
    // The quote that opens an address at `at`, as written: in a style attribute it may be a
    // character reference.
    QByteArrayView quoteAt(qint64 at, qint64 end) const {
        // The length is compared first because sliced() needs a range that lies inside the text.
        for (QByteArrayView quote : {"\"", "'", "&quot;", "&#34;", "&#39;", "&apos;"})
            if (end - at >= quote.size() && text_.sliced(at, quote.size()) == quote)
                return quote;
        return {};
    }

    qint64 indexOfCaseless(qint64 from, qint64 to, QByteArrayView needle) const {
        for (qint64 at = from; at + needle.size() <= to; ++at)
            if (text_.sliced(at, needle.size()).compare(needle, Qt::CaseInsensitive) == 0)
                return at;
        return -1;
    }

    QByteArrayView text_;
    QUrl base_;
    std::vector<LocalLink> links_;
};

// The address that relative links resolve against: the <base> element's, else the document's.
QUrl baseOf(const html::Tree& tree, const QString& documentPath) {
    const QUrl document = documentPath.isEmpty()
                              ? QUrl()
                              : QUrl::fromLocalFile(QFileInfo(documentPath).absoluteFilePath());
    // The first <base> that has an href decides; a <base> without one is passed over.
    for (const Node& node : tree.nodes) {
        if (node.kind != Node::Kind::Element || node.name != "base" ||
            node.ns != html::Namespace::Html)
            continue;
        for (const html::Attribute& attribute : node.attributes)
            if (attribute.name == "href") {
                const QUrl href(QString::fromUtf8(attribute.value.trimmed()));
                // An untitled document has no folder to resolve a relative <base> against, so the
                // base stays empty and relative links are then not local.
                return document.isEmpty() ? (href.isRelative() ? QUrl() : href)
                                          : document.resolved(href);
            }
    }
    return document;
}

} // namespace

QString localPathOf(const QByteArray& address, const QUrl& base) {
    // A bare fragment points into the page itself; resolved, it would give the document's own file
    // as a link.
    if (address.isEmpty() || address.startsWith('#'))
        return {};
    const QUrl url(QString::fromUtf8(address), QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    QUrl resolved;
    // An address with a scheme stands by itself. A relative one counts only under a file: base, so
    // a <base> on the web makes all relative links remote.
    if (!url.isRelative())
        resolved = url;
    else if (base.isLocalFile())
        resolved = base.resolved(url);
    if (!resolved.isLocalFile() || !resolved.host().isEmpty())
        return {};
    return resolved.toLocalFile();
}

std::vector<LocalLink> localLinks(const html::Tree& tree, QByteArrayView text,
                                  const QString& documentPath) {
    LinkCollector links(text, baseOf(tree, documentPath));
    for (const Node& node : tree.nodes) {
        // An element without a start tag was not written in the text, so it has no addresses to
        // point at.
        if (node.kind != Node::Kind::Element || node.startTag.empty())
            continue;
        for (const html::Attribute& attribute : node.attributes) {
            if (attribute.valueRange.empty())
                continue;
            const QByteArray written =
                text.sliced(attribute.valueRange.begin,
                            attribute.valueRange.end - attribute.valueRange.begin)
                    .toByteArray();
            // Empty tells add() to use the bytes as written; "a&amp;b.png" is passed on decoded as
            // "a&b.png".
            const QByteArray decoded = written == attribute.value ? QByteArray() : attribute.value;
            if (holdsAddress(node.name, attribute.name))
                links.add(attribute.valueRange.begin, attribute.valueRange.end, decoded);
            else if (attribute.name == "srcset")
                links.addSourceSet(attribute.valueRange);
            else if (attribute.name == "style")
                links.addStyleUrls(attribute.valueRange);
        }
        if (node.name == "style")
            for (int child : node.children)
                if (tree.nodes[child].kind == Node::Kind::Text)
                    links.addStyleUrls(tree.nodes[child].range);
    }
    return links.take();
}

bool fileExistsOnDisk(const QString& path) {
    return QFileInfo::exists(path);
}
