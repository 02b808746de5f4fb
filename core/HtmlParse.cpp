#include "HtmlParse.h"

#include "HtmlDoctype.h"
#include "HtmlNesting.h"
#include "HtmlParseErrors.h"

#include <gumbo.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/mman.h>

namespace html {
namespace {

// Asks the kernel to map the whole 2 MB pages of a large block of fresh memory at once: a page
// fault for 2 MB instead of one for each 4 KB.
void adviseHugePages(void* block, size_t bytes) {
    constexpr uintptr_t kHugePageBytes = 2 * 1024 * 1024;
    const auto begin =
        (reinterpret_cast<uintptr_t>(block) + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const auto end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kHugePageBytes - 1);
    if (begin < end)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// The parser's memory: blocks cut in turn from large chunks, all released at once with this,
// without walking the tree, whose release recurses once per level of nesting. The parser asks
// for half a million blocks for a page of a megabyte (17 MB in all), each of which malloc and
// free handed out and took back one by one. A block the parser gives back is kept for the next
// one of its size: a page of ignored tags, whose blocks the parser gives back at once, takes no
// more memory than with malloc.
class ParserMemory {
public:
    // `cancel`, when it becomes true, stops the parser at its next few allocations: the parser
    // has no way to stop, so it is left through `stop`, and its memory released with this.
    explicit ParserMemory(const std::atomic_bool* cancel) : cancel_(cancel) {}
    ParserMemory(const ParserMemory&) = delete;
    ParserMemory& operator=(const ParserMemory&) = delete;
    ~ParserMemory() {
        while (last_ != nullptr)
            std::free(std::exchange(last_, last_->previous));
    }

    static void* allocate(void* memory, size_t size) {
        return static_cast<ParserMemory*>(memory)->take(size);
    }
    static void release(void* memory, void* pointer) {
        if (pointer != nullptr)
            static_cast<ParserMemory*>(memory)->keep(pointer);
    }

private:
    // The parser's structures hold pointers and integers: 8 bytes align every one of them.
    static constexpr size_t kGrain = 8;
    // Sizes to 512 bytes go by steps of 8, larger ones by powers of two.
    static constexpr size_t kFinestClasses = 512 / kGrain;
    static constexpr size_t kClasses = kFinestClasses + 64;

    // The link at the start of each chunk.
    struct Chunk {
        Chunk* previous;
    };
    // A block given back, linked to the others of its size class.
    struct Kept {
        Kept* next;
    };

    // Small chunks first, for a small page; past a few megabytes, large ones in the kernel's
    // huge pages, where a page fault maps 2 MB instead of 4 KB: a third fewer faults in the
    // check of a page of a megabyte or more.
    static constexpr size_t kChunkBytes = 256 * 1024;
    static constexpr int kSmallChunks = 16;
    static constexpr size_t kLargeChunkBytes = 8 * 1024 * 1024;

    static size_t classOf(size_t size) {
        if (size <= kFinestClasses * kGrain)
            return (std::max<size_t>(size, 1) + kGrain - 1) / kGrain - 1;
        size_t bytes = kFinestClasses * kGrain * 2;
        size_t sizeClass = kFinestClasses;
        while (bytes < size) {
            bytes *= 2;
            ++sizeClass;
        }
        return sizeClass;
    }
    static size_t bytesOf(size_t sizeClass) {
        return sizeClass < kFinestClasses
                   ? (sizeClass + 1) * kGrain
                   : kFinestClasses * kGrain << (sizeClass - kFinestClasses + 1);
    }

    // A new chunk of at least `bytes` after its link.
    char* newChunk(size_t bytes) {
        auto* chunk = static_cast<Chunk*>(std::malloc(sizeof(Chunk) + bytes));
        if (chunk == nullptr)
            std::abort(); // the parser has no way to report it
        chunk->previous = last_;
        last_ = chunk;
        return reinterpret_cast<char*>(chunk + 1);
    }

    // Each block stands after the number of its size class.
    void* take(size_t size) {
        if (cancel_ != nullptr && (++taken_ & 0x3ff) == 0 &&
            cancel_->load(std::memory_order_relaxed))
            std::longjmp(stop, 1);
        const size_t sizeClass = classOf(size);
        if (Kept* block = kept_[sizeClass]) {
            kept_[sizeClass] = block->next;
            return block;
        }
        const size_t bytes = kGrain + bytesOf(sizeClass);
        char* at = nullptr;
        if (bytes > kChunkBytes / 4) {
            at = newChunk(bytes); // a chunk of its own, leaving the current one in use
        } else {
            if (bytes > left_) {
                const bool large = ++chunks_ > kSmallChunks;
                left_ = (large ? kLargeChunkBytes : kChunkBytes) - sizeof(Chunk);
                next_ = newChunk(left_);
                if (large)
                    adviseHugePages(next_, left_);
            }
            at = next_;
            next_ += bytes;
            left_ -= bytes;
        }
        *reinterpret_cast<size_t*>(at) = sizeClass;
        return at + kGrain;
    }

    void keep(void* pointer) {
        const size_t sizeClass =
            *reinterpret_cast<const size_t*>(static_cast<char*>(pointer) - kGrain);
        auto* block = static_cast<Kept*>(pointer);
        block->next = kept_[sizeClass];
        kept_[sizeClass] = block;
    }

    Chunk* last_ = nullptr;
    char* next_ = nullptr;
    size_t left_ = 0;
    int chunks_ = 0;
    Kept* kept_[kClasses] = {};
    const std::atomic_bool* cancel_;
    unsigned taken_ = 0;

public:
    std::jmp_buf stop;
};

bool cancelled(const ParseLimits& limits) {
    return limits.cancel != nullptr && limits.cancel->load(std::memory_order_relaxed);
}

qint64 offsetOf(const char* text, const char* pointer) {
    return pointer - text;
}

ByteRange rangeOf(const char* text, const GumboStringPiece& piece) {
    if (piece.data == nullptr)
        return {};
    const qint64 begin = offsetOf(text, piece.data);
    return {begin, begin + qint64(piece.length)};
}

QByteArray tagName(const GumboElement& element) {
    // The parser's own names last as long as the program: shared, not copied.
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        const char* name = gumbo_normalized_tagname(element.tag);
        return QByteArray::fromRawData(name, qsizetype(std::strlen(name)));
    }
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return QByteArray(name.data, qsizetype(name.length)).toLower();
}

Namespace namespaceOf(GumboNamespaceEnum ns) {
    switch (ns) {
    case GUMBO_NAMESPACE_SVG:
        return Namespace::Svg;
    case GUMBO_NAMESPACE_MATHML:
        return Namespace::MathMl;
    case GUMBO_NAMESPACE_HTML:
        break;
    }
    return Namespace::Html;
}

Attribute attributeOf(const char* text, const GumboAttribute& source) {
    Attribute attribute;
    attribute.name = QByteArray(source.name);
    attribute.value = QByteArray(source.value);
    const ByteRange name = rangeOf(text, source.original_name);
    ByteRange value = rangeOf(text, source.original_value);
    if (value.begin < name.end) // no value: the parser points at the name
        value = {};
    attribute.range = {name.begin, value.empty() ? name.end : value.end};
    if (!value.empty()) {
        const char first = text[value.begin];
        if ((first == '"' || first == '\'') && value.end - value.begin >= 2 &&
            text[value.end - 1] == first) {
            ++value.begin;
            --value.end;
        }
        attribute.valueRange = value;
    } else {
        attribute.valueRange = {name.end, name.end};
    }
    return attribute;
}

// Whether the end tag at `range` is written "</name", in any case.
bool endTagNames(const char* text, ByteRange range, const QByteArray& name) {
    const qint64 nameEnd = range.begin + 2 + name.size();
    if (nameEnd > range.end)
        return false;
    const QByteArrayView written(text + range.begin + 2, name.size());
    if (written.compare(name, Qt::CaseInsensitive) != 0)
        return false;
    const char after = text[nameEnd];
    return nameEnd == range.end || after == '>' || after == '/' || after == ' ' || after == '\t' ||
           after == '\n' || after == '\r' || after == '\f';
}

// The end tag that begins at `offset`, if one does.
ByteRange endTagAt(const char* text, qint64 textSize, qint64 offset) {
    if (offset + 2 > textSize || text[offset] != '<' || text[offset + 1] != '/')
        return {};
    const void* close = std::memchr(text + offset, '>', size_t(textSize - offset));
    if (close == nullptr)
        return {};
    return {offset, static_cast<const char*>(close) - text + 1};
}

// Elements the parser made without a start tag of their own: implied, or made again from one
// written earlier.
bool madeByParser(const GumboNode& node) {
    return (node.parse_flags &
            (GUMBO_INSERTION_BY_PARSER | GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT |
             GUMBO_INSERTION_ADOPTION_AGENCY_CLONED)) != 0;
}

Node elementNode(const char* text, qint64 textSize, const GumboNode& source) {
    const GumboElement& element = source.v.element;
    Node node;
    node.kind = Node::Kind::Element;
    node.name = tagName(element);
    node.ns = namespaceOf(element.tag_namespace);
    node.attributes.reserve(element.attributes.length);
    for (unsigned i = 0; i < element.attributes.length; ++i)
        node.attributes.push_back(
            attributeOf(text, *static_cast<const GumboAttribute*>(element.attributes.data[i])));
    if (!madeByParser(source))
        node.startTag = rangeOf(text, element.original_tag);
    node.reopened = (source.parse_flags & (GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT |
                                           GUMBO_INSERTION_ADOPTION_AGENCY_CLONED)) != 0;
    // The parser keeps the end tag that closed the element, whether its own or an ancestor's.
    const ByteRange endTag = rangeOf(text, element.original_end_tag);
    if (!endTag.empty() && endTagNames(text, endTag, node.name)) {
        node.endTag = endTag;
        node.end = endTag.end;
    } else if (!endTag.empty()) {
        node.end = endTag.begin;
    } else {
        node.end = std::min<qint64>(element.end_pos.offset, textSize);
    }
    return node;
}

Node textNode(const char* text, const GumboNode& source) {
    const GumboText& content = source.v.text;
    Node node;
    node.kind = source.type == GUMBO_NODE_COMMENT ? Node::Kind::Comment : Node::Kind::Text;
    node.text = QByteArray(content.text);
    node.range = rangeOf(text, content.original_text);
    return node;
}

const GumboVector* childrenOf(const GumboNode& node) {
    if (node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE)
        return &node.v.element.children;
    if (node.type == GUMBO_NODE_DOCUMENT)
        return &node.v.document.children;
    return nullptr;
}

// How many nodes the document holds, counted without recursion.
size_t nodeCount(const GumboNode& document) {
    size_t count = 0;
    std::vector<const GumboNode*> pending{&document};
    while (!pending.empty()) {
        const GumboVector* children = childrenOf(*pending.back());
        pending.pop_back();
        if (children == nullptr)
            continue;
        count += children->length;
        for (unsigned i = 0; i < children->length; ++i)
            pending.push_back(static_cast<const GumboNode*>(children->data[i]));
    }
    return count;
}

bool isBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isBlank(const QByteArray& text) {
    return std::all_of(text.begin(), text.end(), isBlankByte);
}

// Copies the parser's tree in tree order, the <html> element first, without recursion. Returns
// false when the tree is deeper than the limit or the work was cancelled.
bool copyTree(const GumboNode& document, QByteArrayView utf8, const ParseLimits& limits,
              Tree& tree) {
    struct Pending {
        const GumboNode* node;
        int parent;
        int depth;
    };
    std::vector<Pending> pending;
    const GumboVector& top = document.v.document.children;
    // The <html> element first, then the comments around it.
    for (unsigned i = top.length; i-- > 0;) {
        const auto* node = static_cast<const GumboNode*>(top.data[i]);
        if (node->type != GUMBO_NODE_ELEMENT)
            pending.push_back({node, -1, 1});
    }
    for (unsigned i = top.length; i-- > 0;) {
        const auto* node = static_cast<const GumboNode*>(top.data[i]);
        if (node->type == GUMBO_NODE_ELEMENT)
            pending.push_back({node, -1, 1});
    }
    const char* text = utf8.data();
    // Room for all of them at once: each node moved to a larger vector costs more than a count.
    tree.nodes.reserve(nodeCount(document));
    adviseHugePages(tree.nodes.data(), tree.nodes.capacity() * sizeof(Node));
    int visited = 0;
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        if (next.depth > limits.maxDepth)
            return false;
        if (++visited % 4096 == 0 && cancelled(limits))
            return false;
        const GumboNode& source = *next.node;
        const GumboVector* children = childrenOf(source);
        tree.nodes.push_back(children != nullptr ? elementNode(text, utf8.size(), source)
                                                 : textNode(text, source));
        const int index = int(tree.nodes.size()) - 1;
        tree.nodes[index].parent = next.parent;
        if (next.parent >= 0)
            tree.nodes[next.parent].children.push_back(index);
        if (children == nullptr)
            continue;
        tree.nodes[index].children.reserve(children->length);
        for (unsigned i = children->length; i-- > 0;)
            pending.push_back(
                {static_cast<const GumboNode*>(children->data[i]), index, next.depth + 1});
    }
    return true;
}

// Where the element's content ends: after its last descendant, or after its start tag.
qint64 contentEnd(const Tree& tree, int index) {
    int last = index;
    while (!tree.nodes[last].children.empty())
        last = tree.nodes[last].children.back();
    qint64 end = tree.nodes[index].startTag.end;
    for (int i = index + 1; i <= last; ++i) {
        const Node& node = tree.nodes[i];
        end = std::max(end, node.kind == Node::Kind::Element ? node.end : node.range.end);
    }
    return end;
}

// Some elements (a form) are taken off the stack by their own end tag without the parser
// keeping the tag or the place: it is found after their content.
void findEndTagsTheParserLost(Tree& tree, QByteArrayView text) {
    // From the last, so that each element's content has its place before the element.
    for (size_t i = tree.nodes.size(); i-- > 0;) {
        Node& node = tree.nodes[i];
        if (node.kind != Node::Kind::Element || node.startTag.empty() || !node.endTag.empty() ||
            node.end > node.startTag.end)
            continue;
        const qint64 after = contentEnd(tree, int(i));
        // The parser may hand the blanks before the end tag to the parent.
        qint64 tagBegin = after;
        while (tagBegin < text.size() && isBlankByte(text[tagBegin]))
            ++tagBegin;
        const ByteRange closing = endTagAt(text.data(), text.size(), tagBegin);
        if (!closing.empty() && endTagNames(text.data(), closing, node.name)) {
            node.endTag = closing;
            node.end = closing.end;
        } else {
            node.end = after;
        }
    }
}

// Text moved out of a table to stand before it, which the parser does not report: text whose
// next sibling is a table that begins before the text ends.
void reportTextMovedOutOfTables(const Tree& tree, std::vector<ParseError>& errors) {
    for (const Node& node : tree.nodes) {
        if (node.kind != Node::Kind::Element || node.name != "table" || node.startTag.empty())
            continue;
        const std::vector<int>* siblings = nullptr;
        const int index = int(&node - tree.nodes.data());
        if (node.parent >= 0)
            siblings = &tree.nodes[node.parent].children;
        if (siblings == nullptr)
            continue;
        const auto at = std::find(siblings->begin(), siblings->end(), index);
        if (at == siblings->begin())
            continue;
        const Node& before = tree.nodes[*(at - 1)];
        if (before.kind != Node::Kind::Text || isBlank(before.text) ||
            before.range.end <= node.startTag.begin)
            continue;
        const qint64 begin = std::max(before.range.begin, node.startTag.end);
        errors.push_back({begin, std::max<qint64>(before.range.end - begin, 1),
                          "misplaced-text-in-table",
                          QStringLiteral("Misplaced non-space characters inside a table.")});
    }
}

const GumboOutput* runParser(ParserMemory& memory, const char* text, qint64 size) {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &ParserMemory::allocate;
    options.deallocator = &ParserMemory::release;
    options.userdata = &memory;
    options.max_errors = kMostErrors;
    // Left when cancelled. Nothing here or in the parser's C code has a destructor to skip.
    if (setjmp(memory.stop) != 0)
        return nullptr;
    // The tree is released with `memory`, never by the parser: its release recurses.
    return gumbo_parse_with_options(&options, text, size_t(size));
}

Doctype doctypeOf(const GumboDocument& document) {
    Doctype doctype;
    doctype.present = document.has_doctype;
    doctype.name = QByteArray(document.name);
    doctype.publicId = QByteArray(document.public_identifier);
    doctype.systemId = QByteArray(document.system_identifier);
    // The parser gives an empty identifier for one not written.
    doctype.hasPublicId = !doctype.publicId.isEmpty();
    doctype.hasSystemId = !doctype.systemId.isEmpty();
    return doctype;
}

// The parser reports only some doctypes other than <!DOCTYPE html>; all are reported here.
void reportDoctype(const Doctype& doctype, DocumentMode mode, QByteArrayView text,
                   std::vector<ParseError>& errors) {
    const qint64 nameOffset = doctypeNameOffset(text);
    if (!doctype.present || isModernDoctype(doctype) || nameOffset < 0)
        return;
    const qint64 begin = text.first(nameOffset).lastIndexOf('<');
    const qint64 close = text.indexOf('>', nameOffset);
    const qint64 end = close < 0 ? text.size() : close + 1;
    const QString expected = QStringLiteral(" Expected \u201c<!DOCTYPE html>\u201d.");
    const QString message = mode == DocumentMode::Quirks ? QStringLiteral("Quirky doctype.")
                            : mode == DocumentMode::LimitedQuirks
                                ? QStringLiteral("Almost standards mode doctype.")
                                : QStringLiteral("Obsolete doctype.");
    errors.push_back({begin, end - begin, "obsolete-doctype", message + expected});
}

} // namespace

Tree parse(QByteArrayView utf8, const ParseLimits& limits) {
    Tree tree;
    if (utf8.size() > limits.maxBytes || cancelled(limits) ||
        estimatedDepth(utf8, limits.maxDepth) > limits.maxDepth)
        return tree;
    // An empty view may have no data at all; the parser wants a place to read from.
    const char* text = utf8.data() != nullptr ? utf8.data() : "";
    ParserMemory memory(limits.cancel);
    const GumboOutput* output = runParser(memory, text, utf8.size());
    if (output == nullptr)
        return tree;
    const Doctype doctype = doctypeOf(output->document->v.document);
    const DocumentMode mode = documentMode(doctype);
    // The parser takes the quirky public identifiers as whole ones, not as beginnings: a doctype
    // name it does not know, written in a copy at the same place, puts it in quirks mode.
    QByteArray quirkyCopy;
    ParserMemory quirkyMemory(limits.cancel);
    const qint64 nameOffset = doctypeNameOffset(utf8);
    if (mode == DocumentMode::Quirks &&
        output->document->v.document.doc_type_quirks_mode != GUMBO_DOCTYPE_QUIRKS &&
        nameOffset >= 0) {
        quirkyCopy = QByteArray(text, utf8.size());
        quirkyCopy[nameOffset] = '_';
        text = quirkyCopy.constData();
        output = runParser(quirkyMemory, text, utf8.size());
        if (output == nullptr)
            return tree;
    }
    const QByteArrayView source(text, utf8.size());
    if (cancelled(limits) || !copyTree(*output->document, source, limits, tree))
        return Tree{};
    findEndTagsTheParserLost(tree, source);
    std::vector<ParseError> errors;
    reportTextMovedOutOfTables(tree, errors);
    reportDoctype(doctype, mode, source, errors);
    tree.hasDoctype = doctype.present;
    tree.quirksMode = mode == DocumentMode::Quirks;
    tree.limitedQuirksMode = mode == DocumentMode::LimitedQuirks;
    tree.errors = parseErrors(output->errors, source, tree, std::move(errors));
    tree.parsed = true;
    return tree;
}

} // namespace html
