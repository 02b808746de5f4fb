/*
 * Turns the records libgumbo keeps of a parse into ParseErrors with a place, a length, a short
 * kind and a sentence, and adds the errors that show only when the finished tree is held against
 * the text. parseErrors drives it: for each record it finds the byte offset, has treeError or
 * tokenizerError choose the words, and measures how much text to mark. Three passes over the tree
 * then append dropped formatting end tags, unclosed elements and end tags with attributes. The
 * first of them reads the errors gathered so far, so it has to follow the record loop. A stable
 * sort by offset and the removal of repeats come last.
 */
#include "HtmlParseErrors.h"

#include "HtmlVocabulary.h"
#include "NameSet.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

namespace html {
namespace {

// The parser's error records, as libgumbo 0.10 lays them out (its error.h is not installed).
enum GumboErrorType {
    // The values count up from 0 and are compared with numbers the library wrote, so the order of
    // the lines is the meaning. Adding, dropping or moving one shifts every value after it:
    // GUMBO_ERR_PARSER must stay 40, or parseErrors would read the wrong union member.
    GUMBO_ERR_UTF8_INVALID,
    GUMBO_ERR_UTF8_TRUNCATED,
    GUMBO_ERR_UTF8_NULL,
    GUMBO_ERR_NUMERIC_CHAR_REF_NO_DIGITS,
    GUMBO_ERR_NUMERIC_CHAR_REF_WITHOUT_SEMICOLON,
    GUMBO_ERR_NUMERIC_CHAR_REF_INVALID,
    GUMBO_ERR_NAMED_CHAR_REF_WITHOUT_SEMICOLON,
    GUMBO_ERR_NAMED_CHAR_REF_INVALID,
    GUMBO_ERR_TAG_STARTS_WITH_QUESTION,
    GUMBO_ERR_TAG_EOF,
    GUMBO_ERR_TAG_INVALID,
    GUMBO_ERR_CLOSE_TAG_EMPTY,
    GUMBO_ERR_CLOSE_TAG_EOF,
    GUMBO_ERR_CLOSE_TAG_INVALID,
    GUMBO_ERR_SCRIPT_EOF,
    GUMBO_ERR_ATTR_NAME_EOF,
    GUMBO_ERR_ATTR_NAME_INVALID,
    GUMBO_ERR_ATTR_DOUBLE_QUOTE_EOF,
    GUMBO_ERR_ATTR_SINGLE_QUOTE_EOF,
    GUMBO_ERR_ATTR_UNQUOTED_EOF,
    GUMBO_ERR_ATTR_UNQUOTED_RIGHT_BRACKET,
    GUMBO_ERR_ATTR_UNQUOTED_EQUALS,
    GUMBO_ERR_ATTR_AFTER_EOF,
    GUMBO_ERR_ATTR_AFTER_INVALID,
    GUMBO_ERR_DUPLICATE_ATTR,
    GUMBO_ERR_SOLIDUS_EOF,
    GUMBO_ERR_SOLIDUS_INVALID,
    GUMBO_ERR_DASHES_OR_DOCTYPE,
    GUMBO_ERR_COMMENT_EOF,
    GUMBO_ERR_COMMENT_INVALID,
    GUMBO_ERR_COMMENT_BANG_AFTER_DOUBLE_DASH,
    GUMBO_ERR_COMMENT_DASH_AFTER_DOUBLE_DASH,
    GUMBO_ERR_COMMENT_SPACE_AFTER_DOUBLE_DASH,
    GUMBO_ERR_COMMENT_END_BANG_EOF,
    GUMBO_ERR_DOCTYPE_EOF,
    GUMBO_ERR_DOCTYPE_INVALID,
    GUMBO_ERR_DOCTYPE_SPACE,
    GUMBO_ERR_DOCTYPE_RIGHT_BRACKET,
    GUMBO_ERR_DOCTYPE_SPACE_OR_RIGHT_BRACKET,
    GUMBO_ERR_DOCTYPE_END,
    GUMBO_ERR_PARSER,
    GUMBO_ERR_UNACKNOWLEDGED_SELF_CLOSING_TAG,
};

// Read out of the library's record as a number too, so the order must stay as it is.
enum GumboTokenType {
    GUMBO_TOKEN_DOCTYPE,
    GUMBO_TOKEN_START_TAG,
    GUMBO_TOKEN_END_TAG,
    GUMBO_TOKEN_COMMENT,
    GUMBO_TOKEN_WHITESPACE,
    GUMBO_TOKEN_CHARACTER,
    GUMBO_TOKEN_CDATA,
    GUMBO_TOKEN_NULL,
    GUMBO_TOKEN_EOF,
};

// The order matters twice: the numbers come from the library's records, and treeError tests a
// range of them. IN_TABLE is 8 and IN_ROW is 13, with table text, caption, column group and table
// body between them; IN_CELL, 14, falls outside.
enum GumboInsertionMode {
    GUMBO_INSERTION_MODE_INITIAL,
    GUMBO_INSERTION_MODE_BEFORE_HTML,
    GUMBO_INSERTION_MODE_BEFORE_HEAD,
    GUMBO_INSERTION_MODE_IN_HEAD,
    GUMBO_INSERTION_MODE_IN_HEAD_NOSCRIPT,
    GUMBO_INSERTION_MODE_AFTER_HEAD,
    GUMBO_INSERTION_MODE_IN_BODY,
    GUMBO_INSERTION_MODE_TEXT,
    GUMBO_INSERTION_MODE_IN_TABLE,
    GUMBO_INSERTION_MODE_IN_TABLE_TEXT,
    GUMBO_INSERTION_MODE_IN_CAPTION,
    GUMBO_INSERTION_MODE_IN_COLUMN_GROUP,
    GUMBO_INSERTION_MODE_IN_TABLE_BODY,
    GUMBO_INSERTION_MODE_IN_ROW,
    GUMBO_INSERTION_MODE_IN_CELL,
    GUMBO_INSERTION_MODE_IN_SELECT,
    GUMBO_INSERTION_MODE_IN_SELECT_IN_TABLE,
    GUMBO_INSERTION_MODE_IN_TEMPLATE,
    GUMBO_INSERTION_MODE_AFTER_BODY,
    GUMBO_INSERTION_MODE_IN_FRAMESET,
    GUMBO_INSERTION_MODE_AFTER_FRAMESET,
    GUMBO_INSERTION_MODE_AFTER_AFTER_BODY,
    GUMBO_INSERTION_MODE_AFTER_AFTER_FRAMESET,
};

// What the tree builder noted when it met a token it did not expect: the token, the insertion mode
// and the tags open at that moment. The functions from endTagError to treeError work from this
// snapshot and not from the finished tree.
struct GumboParserErrorRecord {
    GumboTokenType input_type;
    GumboTag input_tag;
    GumboInsertionMode parser_state;
    GumboVector tag_stack; // GumboTag values stored in the pointers
};

// parseErrors casts the library's untyped pointers to this struct, so the order and types of the
// fields must match the library's memory exactly. `type` says which member of the union holds
// data: duplicate_attr for GUMBO_ERR_DUPLICATE_ATTR, parser for GUMBO_ERR_PARSER. Reading another
// member gives meaningless bytes.
struct GumboErrorRecord {
    GumboErrorType type;
    GumboSourcePosition position;
    // Points into the text that was parsed, or is null. An offset is got by subtracting
    // text.data(), so parseErrors must be given a view of the same buffer the parser read.
    const char* original_text;
    union {
        uint64_t codepoint;
        GumboStringPiece text;
        struct {
            const char* name;
            unsigned original_index;
            unsigned new_index;
        } duplicate_attr;
        GumboParserErrorRecord parser;
    } v;
};

QString quoted(const QByteArray& name) {
    return QStringLiteral("\u201c") + QString::fromUtf8(name) + QStringLiteral("\u201d");
}

// Plain ASCII comparisons, so the locale has no say and a byte of a multi-byte UTF-8 character
// ends the name.
bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':' || c == '.';
}

// The tag name written at `offset` ("<name" or "</name"), lower case.
QByteArray writtenTagName(QByteArrayView text, qint64 offset) {
    // Both marks are optional, so the offset may stand on the "<", on the "/" or on the name
    // itself. An offset at the end of the text gives an empty name, since each read is checked
    // against the size first.
    qint64 at = offset;
    if (at < text.size() && text[at] == '<')
        ++at;
    if (at < text.size() && text[at] == '/')
        ++at;
    const qint64 begin = at;
    // The limit of 64 bytes keeps a long run of name characters from filling the message; a longer
    // name is cut there.
    while (at < text.size() && at - begin < 64 && isNameByte(text[at]))
        ++at;
    return text.sliced(begin, at - begin).toByteArray().toLower();
}

// How many bytes to mark from `offset`: a whole tag, a character reference, or one character.
qint64 markedLength(QByteArrayView text, qint64 offset) {
    // Zero is the sign for "nothing here to mark", which parseErrors answers by marking the last
    // character instead.
    if (offset >= text.size())
        return 0;
    // Bounds the search when a "<" has no ">" after it, so one error does not mark the rest of a
    // long text.
    constexpr qint64 kLongest = 1024;
    const char first = text[offset];
    qint64 at = offset + 1;
    if (first == '<') {
        while (at < text.size() && at - offset < kLongest && text[at] != '>' && text[at] != '<')
            ++at;
        // The ">" is counted in, but a following "<" is not: "<b>" gives 3, and "<b <i>" also
        // gives 3, which leaves the next tag unmarked.
        return (at < text.size() && text[at] == '>' ? at + 1 : at) - offset;
    }
    if (first == '&') {
        // Takes names and numbers alike, and the semicolon only if it is there: "&amp;" gives 5,
        // "&amp x" gives 4, and a lone "&" gives 1.
        while (at < text.size() && at - offset < 64 && (isNameByte(text[at]) || text[at] == '#'))
            ++at;
        return (at < text.size() && text[at] == ';' ? at + 1 : at) - offset;
    }
    // One UTF-8 character: the lead byte and its continuation bytes.
    while (at < text.size() && at - offset < 4 && (uchar(text[at]) & 0xC0) == 0x80)
        ++at;
    // At least 1, even when the offset stands on a stray continuation byte. A two-byte character
    // such as "é" gives 2.
    return at - offset;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The length of the attribute written at `offset`: its name, and its value if it has one.
qint64 attributeLength(QByteArrayView text, qint64 offset) {
    // The walk follows the parts of an attribute in turn: name, blanks, "=", blanks, value. It may
    // run to the end of the text at any step, so each loop checks the size before it reads.
    qint64 at = offset;
    while (at < text.size() && !isBlank(text[at]) && text[at] != '=' && text[at] != '>' &&
           text[at] != '/')
        ++at;
    // Kept before the blanks are skipped, because only a "=" after them makes them part of the
    // attribute. For "checked  >" the result is 7, without the two spaces.
    qint64 end = at;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    if (at >= text.size() || text[at] != '=')
        return end - offset;
    ++at;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
        // Looks for the same quote character that opened the value, so the other kind may stand
        // inside it. For `id="a b"` the closing quote is at 7 and the length is 8. With no closing
        // quote the mark runs to the end of the text.
        const qint64 close = text.indexOf(text[at], at + 1);
        return (close < 0 ? text.size() : close + 1) - offset;
    }
    // Unlike in the name, "/" does not stop an unquoted value, so "href=/a/b" is measured whole,
    // as 9 bytes.
    while (at < text.size() && !isBlank(text[at]) && text[at] != '>')
        ++at;
    return at - offset;
}

// The words for one error, before it has a place. `kind` points at a string literal, so it needs
// no owner; it is compared by content and not by address.
struct Described {
    const char* kind;
    QString message;
};

// The switch has a case for each enumerator and no default, so a new value needs a case of its own
// to get its own words. Types that share a kind count as the same error when they fall on the same
// offset, since parseErrors drops repeats by offset and kind.
Described tokenizerError(const GumboErrorRecord& error) {
    switch (error.type) {
    case GUMBO_ERR_UTF8_INVALID:
    case GUMBO_ERR_UTF8_TRUNCATED:
        return {"malformed-byte-sequence", QStringLiteral("Malformed byte sequence.")};
    case GUMBO_ERR_UTF8_NULL:
        return {"null-character", QStringLiteral("Saw U+0000 in stream.")};
    case GUMBO_ERR_NUMERIC_CHAR_REF_NO_DIGITS:
        return {"character-reference", QStringLiteral("No digits after \u201c&#\u201d.")};
    case GUMBO_ERR_NUMERIC_CHAR_REF_WITHOUT_SEMICOLON:
        return {"character-reference",
                QStringLiteral("Character reference was not terminated by a semicolon.")};
    case GUMBO_ERR_NUMERIC_CHAR_REF_INVALID:
        return {"character-reference",
                QStringLiteral("Character reference expands to a code point that is not "
                               "allowed.")};
    case GUMBO_ERR_NAMED_CHAR_REF_WITHOUT_SEMICOLON:
        return {"character-reference",
                QStringLiteral("Named character reference was not terminated by a semicolon. (Or "
                               "\u201c&\u201d should have been escaped as \u201c&amp;\u201d.)")};
    case GUMBO_ERR_NAMED_CHAR_REF_INVALID:
        return {"character-reference",
                QStringLiteral("\u201c&\u201d did not start a character reference. (\u201c&\u201d "
                               "probably should have been escaped as \u201c&amp;\u201d.)")};
    case GUMBO_ERR_TAG_STARTS_WITH_QUESTION:
        return {"processing-instruction",
                QStringLiteral("Saw \u201c<?\u201d. Probable cause: Attempt to use an XML "
                               "processing instruction in HTML. (XML processing instructions are "
                               "not supported in HTML.)")};
    case GUMBO_ERR_TAG_INVALID:
        return {"bad-character-after-lt",
                QStringLiteral("Bad character after \u201c<\u201d. Probable cause: Unescaped "
                               "\u201c<\u201d. Try escaping it as \u201c&lt;\u201d.")};
    case GUMBO_ERR_CLOSE_TAG_EMPTY:
        return {"empty-end-tag",
                QStringLiteral("Saw \u201c</>\u201d. Probable causes: Unescaped \u201c<\u201d "
                               "(escape as \u201c&lt;\u201d) or mistyped end tag.")};
    case GUMBO_ERR_CLOSE_TAG_INVALID:
        return {"bad-end-tag",
                QStringLiteral("Garbage after \u201c</\u201d. Probable causes: Unescaped "
                               "\u201c<\u201d (escape as \u201c&lt;\u201d) or mistyped end tag.")};
    // Where inside the tag the text ran out makes no difference to the user, so these eight share
    // one kind and one sentence.
    case GUMBO_ERR_TAG_EOF:
    case GUMBO_ERR_CLOSE_TAG_EOF:
    case GUMBO_ERR_ATTR_NAME_EOF:
    case GUMBO_ERR_ATTR_DOUBLE_QUOTE_EOF:
    case GUMBO_ERR_ATTR_SINGLE_QUOTE_EOF:
    case GUMBO_ERR_ATTR_UNQUOTED_EOF:
    case GUMBO_ERR_ATTR_AFTER_EOF:
    case GUMBO_ERR_SOLIDUS_EOF:
        return {"eof-in-tag", QStringLiteral("End of file seen inside a tag. Ignoring the tag.")};
    case GUMBO_ERR_SCRIPT_EOF:
        return {"eof-in-text",
                QStringLiteral("End of file seen when expecting text or an end tag.")};
    case GUMBO_ERR_ATTR_NAME_INVALID:
        return {"bad-attribute-name",
                QStringLiteral("Bad character in attribute name. Probable cause: a quote or "
                               "\u201c>\u201d missing somewhere earlier.")};
    case GUMBO_ERR_ATTR_UNQUOTED_RIGHT_BRACKET:
        return {"missing-attribute-value", QStringLiteral("Attribute value missing.")};
    case GUMBO_ERR_ATTR_UNQUOTED_EQUALS:
        return {"bad-unquoted-value",
                QStringLiteral("Bad character in an unquoted attribute value. Probable causes: "
                               "Attributes running together or a missing quote.")};
    case GUMBO_ERR_ATTR_AFTER_INVALID:
        return {"no-space-between-attributes", QStringLiteral("No space between attributes.")};
    // The only case that reads the union. The name is copied into the message here, so the
    // ParseError keeps no pointer into the library's record.
    case GUMBO_ERR_DUPLICATE_ATTR:
        return {"duplicate-attribute", QStringLiteral("Duplicate attribute %1.")
                                           .arg(quoted(QByteArray(error.v.duplicate_attr.name)))};
    case GUMBO_ERR_SOLIDUS_INVALID:
        return {"bad-solidus",
                QStringLiteral("A slash was not immediately followed by \u201c>\u201d.")};
    case GUMBO_ERR_DASHES_OR_DOCTYPE:
        return {"bogus-comment", QStringLiteral("Bogus comment.")};
    case GUMBO_ERR_COMMENT_EOF:
    case GUMBO_ERR_COMMENT_END_BANG_EOF:
        return {"eof-in-comment", QStringLiteral("End of file inside comment.")};
    case GUMBO_ERR_COMMENT_INVALID:
        return {"bad-comment", QStringLiteral("Premature end of comment. Use \u201c-->\u201d to "
                                              "end a comment properly.")};
    case GUMBO_ERR_COMMENT_BANG_AFTER_DOUBLE_DASH:
    case GUMBO_ERR_COMMENT_DASH_AFTER_DOUBLE_DASH:
    case GUMBO_ERR_COMMENT_SPACE_AFTER_DOUBLE_DASH:
        return {"bad-comment",
                QStringLiteral("Consecutive hyphens did not terminate a comment. \u201c--\u201d is "
                               "not permitted inside a comment, but e.g. \u201c- -\u201d is.")};
    case GUMBO_ERR_DOCTYPE_EOF:
    case GUMBO_ERR_DOCTYPE_INVALID:
    case GUMBO_ERR_DOCTYPE_SPACE:
    case GUMBO_ERR_DOCTYPE_RIGHT_BRACKET:
    case GUMBO_ERR_DOCTYPE_SPACE_OR_RIGHT_BRACKET:
    case GUMBO_ERR_DOCTYPE_END:
        return {"bogus-doctype", QStringLiteral("Bogus doctype.")};
    case GUMBO_ERR_UNACKNOWLEDGED_SELF_CLOSING_TAG:
        return {"self-closing-non-void",
                QStringLiteral("Self-closing syntax (\u201c/>\u201d) used on a non-void HTML "
                               "element. Ignoring the slash and treating as a start tag.")};
    // parseErrors sends this type to treeError, so it does not come here from there. The general
    // answer below also serves a number outside the enumeration.
    case GUMBO_ERR_PARSER:
        break;
    }
    return {"parse-error", QStringLiteral("Parse error.")};
}

// The vector's pointers are not addresses: each carries a GumboTag number, so it is cast back and
// must not be followed. The whole stack is searched, without the scope limits the standard sets
// for some elements.
bool stackHolds(const GumboParserErrorRecord& parser, GumboTag tag) {
    for (unsigned i = 0; i < parser.tag_stack.length; ++i)
        if (GumboTag(reinterpret_cast<uintptr_t>(parser.tag_stack.data[i])) == tag)
            return true;
    return false;
}

// The last entry is the innermost open element. GUMBO_TAG_UNKNOWN comes back both for an empty
// stack and for an element whose name the library does not know, so callers cannot tell these two
// apart.
GumboTag currentTag(const GumboParserErrorRecord& parser) {
    if (parser.tag_stack.length == 0)
        return GUMBO_TAG_UNKNOWN;
    return GumboTag(
        reinterpret_cast<uintptr_t>(parser.tag_stack.data[parser.tag_stack.length - 1]));
}

const QString kExpectedDoctype = QStringLiteral("Expected \u201c<!DOCTYPE html>\u201d.");

// Only the first sentence depends on the token; the kind is the same for each, so a filter on
// "missing-doctype" finds them all. Text and the remaining tokens take the default.
Described withoutDoctype(GumboTokenType token) {
    switch (token) {
    case GUMBO_TOKEN_START_TAG:
        return {"missing-doctype",
                QStringLiteral("Start tag seen without seeing a doctype first. ") +
                    kExpectedDoctype};
    case GUMBO_TOKEN_END_TAG:
        return {"missing-doctype",
                QStringLiteral("End tag seen without seeing a doctype first. ") + kExpectedDoctype};
    case GUMBO_TOKEN_EOF:
        return {"missing-doctype",
                QStringLiteral("End of file seen without seeing a doctype first. ") +
                    kExpectedDoctype};
    default:
        return {"missing-doctype",
                QStringLiteral("Non-space characters found without seeing a doctype first. ") +
                    kExpectedDoctype};
    }
}

// The elements whose end tags the parser matches with the open ones of their kind across other
// elements (its adoption agency), which a browser opens again after what closed them.
bool isFormattingElement(QByteArrayView name) {
    // Few and short: compared in turn, faster than hashed.
    constexpr QByteArrayView kNames[] = {"a",    "b", "big",   "code",   "em",     "font", "i",
                                         "nobr", "s", "small", "strike", "strong", "tt",   "u"};
    // The comparison is exact, so the name must already be in lower case. The callers pass names
    // from the tree or names that were lowered when read from the text.
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// Used both for records of the parser and for the end tags it drops silently, so the user sees the
// same kind and words for either.
Described strayEndTag(const QByteArray& name) {
    return {"stray-end-tag", QStringLiteral("Stray end tag %1.").arg(quoted(name))};
}

// Special cases come before general ones, and the first that fits decides. With div and span open,
// "</div>" gives "end-tag-with-open-elements"; with div alone, "</em>" passes every test and ends
// as a stray end tag. `name` is the tag as written and serves the message, while the tests on the
// stack go by the library's tag number.
Described endTagError(const GumboParserErrorRecord& parser, const QByteArray& name) {
    const GumboTag tag = parser.input_tag;
    if ((tag == GUMBO_TAG_BODY || tag == GUMBO_TAG_HTML) && stackHolds(parser, tag))
        return {"end-tag-with-open-elements",
                QStringLiteral("End tag for %1 seen, but there were unclosed elements.")
                    .arg(quoted(name))};
    // The end tags whose element the standard looks for in a scope of its own.
    if ((tag == GUMBO_TAG_P || tag == GUMBO_TAG_LI || tag == GUMBO_TAG_DD || tag == GUMBO_TAG_DT) &&
        !stackHolds(parser, tag))
        return {"stray-end-tag",
                QStringLiteral("No %1 element in scope but a %1 end tag seen.").arg(quoted(name))};
    // Read as a <br> start tag.
    if (tag == GUMBO_TAG_BR)
        return {"stray-end-tag", QStringLiteral("End tag %1.").arg(quoted(name))};
    // Unknown names all share one tag number, so "</x-a>" would seem to match an open "<x-b>";
    // they are therefore left to the stray end tag below.
    if (tag != GUMBO_TAG_UNKNOWN && stackHolds(parser, tag) && currentTag(parser) != tag) {
        // In "<b><i></b>" the stack ends in b, i when "</b>" comes: b is open but is not the
        // current element, and since it is a formatting element this is misnesting.
        if (isFormattingElement(name))
            return {"misnested-end-tag",
                    QStringLiteral("End tag %1 violates nesting rules.").arg(quoted(name))};
        return {"end-tag-with-open-elements",
                QStringLiteral("End tag %1 seen, but there were open elements.").arg(quoted(name))};
    }
    return strayEndTag(name);
}

// The element whose end a start tag implies: a list item's own kind, else the paragraph it
// closes, else the element open at the time.
QByteArray impliedEnd(const GumboParserErrorRecord& parser, GumboTag tag) {
    // A list item start tag ends the open item of its own kind, so this is asked before the
    // paragraph: "<li>" with li and p open names "li", while "<div>" with p and span open names
    // "p".
    for (GumboTag own : {GUMBO_TAG_LI, GUMBO_TAG_DD, GUMBO_TAG_DT})
        if (tag == own && stackHolds(parser, own))
            return gumbo_normalized_tagname(own);
    if (stackHolds(parser, GUMBO_TAG_P))
        return "p";
    // startTagError asks only when the current tag is a known one, so there is a name to give
    // here.
    return gumbo_normalized_tagname(currentTag(parser));
}

// The token alone does not say what is wrong, so the cause is inferred from the tag, the insertion
// mode and the open elements, in this order. A heading in a table, for example, is answered by the
// heading test before the table test is reached.
Described startTagError(const GumboParserErrorRecord& parser, const QByteArray& name) {
    const GumboTag tag = parser.input_tag;
    if (tag == GUMBO_TAG_A && stackHolds(parser, GUMBO_TAG_A))
        return {"nested-element",
                QStringLiteral("An \u201ca\u201d start tag seen but an element of the same type "
                               "was already open.")};
    // Relies on H1 to H6 standing next to each other in the library's list of tags.
    if (tag >= GUMBO_TAG_H1 && tag <= GUMBO_TAG_H6)
        return {"nested-heading", QStringLiteral("Heading cannot be a child of another heading.")};
    if (tag == GUMBO_TAG_FORM)
        return {"nested-element", QStringLiteral("Saw a \u201cform\u201d start tag, but there "
                                                 "was already an active \u201cform\u201d "
                                                 "element. Nested forms are not allowed.")};
    if (parser.parser_state == GUMBO_INSERTION_MODE_IN_TABLE ||
        parser.parser_state == GUMBO_INSERTION_MODE_IN_TABLE_BODY ||
        parser.parser_state == GUMBO_INSERTION_MODE_IN_ROW)
        return {"start-tag-in-table",
                QStringLiteral("Start tag %1 seen in \u201ctable\u201d.").arg(quoted(name))};
    // Other start tags reported with something open are taken to have ended it. A second html,
    // body or head tag ends nothing, so it goes on to the stray start tag.
    if (currentTag(parser) != GUMBO_TAG_UNKNOWN && tag != GUMBO_TAG_HTML && tag != GUMBO_TAG_BODY &&
        tag != GUMBO_TAG_HEAD)
        return {"start-tag-with-open-elements",
                QStringLiteral("End tag %1 implied, but there were open elements.")
                    .arg(quoted(impliedEnd(parser, tag)))};
    return {"stray-start-tag", QStringLiteral("Stray start tag %1.").arg(quoted(name))};
}

// The first two tests look at the insertion mode and must come before the switch: in the initial
// mode any token means that the doctype is missing, whatever its type. `offset` has to lie within
// the text, since the tag's name is read from there.
Described treeError(const GumboErrorRecord& error, QByteArrayView text, qint64 offset) {
    const GumboParserErrorRecord& parser = error.v.parser;
    // A doctype is reported once the parser has moved on from it.
    if (parser.input_type == GUMBO_TOKEN_DOCTYPE &&
        parser.parser_state == GUMBO_INSERTION_MODE_BEFORE_HTML)
        return {"obsolete-doctype",
                QStringLiteral("Obsolete or quirky doctype. ") + kExpectedDoctype};
    if (parser.parser_state == GUMBO_INSERTION_MODE_INITIAL)
        return withoutDoctype(parser.input_type);
    switch (parser.input_type) {
    case GUMBO_TOKEN_DOCTYPE:
        return {"stray-doctype", QStringLiteral("Stray doctype.")};
    case GUMBO_TOKEN_END_TAG:
        return endTagError(parser, writtenTagName(text, offset));
    case GUMBO_TOKEN_START_TAG:
        return startTagError(parser, writtenTagName(text, offset));
    case GUMBO_TOKEN_EOF:
        return {"eof-with-open-elements",
                QStringLiteral("End of file seen and there were open elements.")};
    case GUMBO_TOKEN_NULL:
        return {"null-character", QStringLiteral("Saw U+0000 in stream.")};
    case GUMBO_TOKEN_CHARACTER:
    case GUMBO_TOKEN_WHITESPACE:
    case GUMBO_TOKEN_CDATA:
        // A range and not a list: modes 8 to 13, from IN_TABLE to IN_ROW, which holds only while
        // the enumeration keeps its order.
        if (parser.parser_state >= GUMBO_INSERTION_MODE_IN_TABLE &&
            parser.parser_state <= GUMBO_INSERTION_MODE_IN_ROW)
            return {"text-in-table",
                    QStringLiteral("Text not allowed in element \u201ctable\u201d in this "
                                   "context.")};
        return {"stray-text", QStringLiteral("Text found where none is allowed.")};
    case GUMBO_TOKEN_COMMENT:
        break;
    }
    return {"parse-error", QStringLiteral("Parse error.")};
}

// Elements whose end tag may be left out, and those that have none.
bool endTagOptional(const QByteArray& name) {
    // Built once, on the first call. Elements without an end tag, such as br and img, are listed
    // too, or each use of them would be reported as unclosed.
    static const NameSet kNames(
        "html head body p li dt dd option optgroup tr td th tbody thead tfoot colgroup caption "
        "rb rt rtc rp area base br col embed hr img input link meta source track wbr param "
        "keygen basefont bgsound frame image isindex");
    return kNames.contains(name);
}

// Elements written with a start tag that were closed without an end tag where one is required.
void addUnclosedElements(const Tree& tree, std::vector<ParseError>& errors) {
    // Four things rule an element out: it is SVG or MathML, where "/>" closes a tag; it has no
    // start tag of its own in the text, being implied or reopened; its end tag was found; or it
    // needs none. A "<div>" at 10 to 15 that is left open gives offset 10 and length 5.
    for (const Node& node : tree.nodes) {
        if (node.kind != Node::Kind::Element || node.ns != Namespace::Html ||
            node.startTag.empty() || !node.endTag.empty() || endTagOptional(node.name))
            continue;
        errors.push_back({node.startTag.begin, node.startTag.end - node.startTag.begin,
                          "unclosed-element",
                          QStringLiteral("Unclosed element %1.").arg(quoted(node.name))});
    }
}

// End tags written with more than their name.
void addEndTagsWithAttributes(const Tree& tree, QByteArrayView text,
                              std::vector<ParseError>& errors) {
    for (const Node& node : tree.nodes) {
        if (node.kind != Node::Kind::Element || node.endTag.empty())
            continue;
        // Skips "</" and the name, which works because a kept end tag names its element. In `</div
        // class="x">` at 0 this gives 5, and past the blank stands "c", so there is an attribute.
        // "</div >" arrives at ">" and is accepted.
        qint64 at = node.endTag.begin + 2 + node.name.size();
        while (at < node.endTag.end && isBlank(text[at]))
            ++at;
        if (at < node.endTag.end && text[at] != '>' && text[at] != '/')
            errors.push_back({node.endTag.begin, node.endTag.end - node.endTag.begin,
                              "end-tag-with-attributes",
                              QStringLiteral("End tag had attributes.")});
    }
}

// Bytes in which "</" begins no end tag: start tags (their attribute values), comments, and the
// text of elements whose content is text, as the parser reads the page (scripts off).
std::vector<ByteRange> rangesWithoutEndTags(const Tree& tree, QByteArrayView text) {
    // Collected in tree order first, then sorted and joined, so that `within` can search by
    // halves.
    std::vector<ByteRange> ranges;
    for (const Node& node : tree.nodes) {
        if (node.kind == Node::Kind::Element) {
            if (!node.startTag.empty())
                ranges.push_back(node.startTag);
            continue;
        }
        const Node* parent = node.parent >= 0 ? &tree.nodes[size_t(node.parent)] : nullptr;
        const bool textContent = parent != nullptr && parent->ns == Namespace::Html &&
                                 holdsText(parent->name, Scripting::Off);
        // Text in a CDATA section is not markup either, but no parent element shows that, so the
        // written opening is looked for where the text node begins.
        const bool cdata = text.sliced(node.range.begin).startsWith("<![CDATA[");
        if (node.kind == Node::Kind::Comment || textContent || cdata)
            ranges.push_back(node.range);
    }
    // Tree order is not text order: content misplaced in a table, for one, is moved in front of
    // the table. Joining needs the ranges by their beginnings.
    std::sort(ranges.begin(), ranges.end(),
              [](const ByteRange& a, const ByteRange& b) { return a.begin < b.begin; });
    // Ranges that overlap made one, so that each offset has one range to look at.
    std::vector<ByteRange> merged;
    for (const ByteRange& range : ranges) {
        // Ranges that only touch are joined too: 0 to 5 and 5 to 9 become 0 to 9. The larger end
        // is kept because a range may lie wholly inside the one before it.
        if (!merged.empty() && range.begin <= merged.back().end)
            merged.back().end = std::max(merged.back().end, range.end);
        else
            merged.push_back(range);
    }
    return merged;
}

// Whether one of the sorted ranges, none overlapping, holds the offset.
bool within(const std::vector<ByteRange>& ranges, qint64 offset) {
    // Finds the first range that begins after the offset; the one before it is then the only one
    // that can hold it. The end is exclusive: 10 to 20 holds 10 and 19 but not 20.
    const auto after =
        std::upper_bound(ranges.begin(), ranges.end(), offset,
                         [](qint64 at, const ByteRange& range) { return at < range.begin; });
    return after != ranges.begin() && offset < (after - 1)->end;
}

// Whether an end tag of a formatting element ("</em>", "</B >") begins at `at`, closed before
// `lastTagEnd`, the text's last ">" (the parser drops, and reports, a tag that the end of the
// text cuts short).
bool formattingEndTagAt(QByteArrayView text, qint64 at, qint64 lastTagEnd) {
    constexpr qint64 kLongestName = 6; // "strike", "strong"
    char lower[kLongestName];
    qint64 length = 0;
    for (qint64 i = at + 2; i < text.size() && isNameByte(text[i]); ++i) {
        // Checked before the write below, so the buffer cannot overflow. A seventh name byte, as
        // in "</section>", already shows that this is no formatting element.
        if (length == kLongestName)
            return false;
        const char c = text[i];
        lower[length++] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    const qint64 nameEnd = at + 2 + length;
    // The order of the tests matters: lastTagEnd is the index of a real ">", so nameEnd <=
    // lastTagEnd also makes the reads of text[nameEnd] valid. With no ">" in the text it is -1 and
    // the test fails. The byte after the name must end it, so "</b*>" does not count as "</b>".
    return length > 0 && nameEnd <= lastTagEnd &&
           (isBlank(text[nameEnd]) || text[nameEnd] == '/' || text[nameEnd] == '>') &&
           isFormattingElement(QByteArrayView(lower, length));
}

// End tags of formatting elements (</em>, </b> ...) with no such element open: the standard
// makes each a stray end tag, but the parser drops them without a word. Found here as end tags
// in the text that closed no element and that no error was reported at.
void addDroppedFormattingEndTags(const Tree& tree, QByteArrayView text,
                                 std::vector<ParseError>& errors) {
    // Works by elimination: list the candidates, strike out those that closed an element or
    // already have an error, then those inside text that is not markup. In "<p>a</b></p>" the
    // "</b>" at 4 remains and is reported with length 4.
    std::vector<qint64> endTags; // in text order
    const qint64 lastTagEnd = text.lastIndexOf('>');
    for (qint64 at = text.indexOf('<'); at >= 0 && at + 1 < text.size();
         at = text.indexOf('<', at + 1))
        if (text[at + 1] == '/' && formattingEndTagAt(text, at, lastTagEnd))
            endTags.push_back(at);
    // Runs parallel to endTags: entry i tells whether endTags[i] is explained.
    std::vector<bool> accounted(endTags.size());
    const auto account = [&](qint64 offset) {
        // The binary search works because endTags was filled from left to right. Offsets that are
        // no candidate, such as errors at start tags, are ignored.
        const auto found = std::lower_bound(endTags.begin(), endTags.end(), offset);
        if (found != endTags.end() && *found == offset)
            accounted[size_t(found - endTags.begin())] = true;
    };
    // An element's own end tag is kept only when it names the element.
    for (const Node& node : tree.nodes)
        if (node.kind == Node::Kind::Element && !node.endTag.empty() &&
            isFormattingElement(node.name))
            account(node.endTag.begin);
    // Needs the errors from the parser's records to be in the list already, or an end tag the
    // parser did report would be reported again.
    for (const ParseError& error : errors)
        account(error.offset);
    // Costs a walk over the whole tree and a sort, so a page whose end tags are all accounted for
    // does not pay for it.
    std::optional<std::vector<ByteRange>> withoutEndTags; // found when first needed: seldom
    // Stops once the list, counting the errors already in it, reaches kMostErrors, so a text full
    // of stray end tags cannot make it grow without bound.
    for (size_t i = 0; i < endTags.size() && errors.size() < size_t(kMostErrors); ++i) {
        if (accounted[i])
            continue;
        if (!withoutEndTags)
            withoutEndTags = rangesWithoutEndTags(tree, text);
        if (within(*withoutEndTags, endTags[i]))
            continue;
        const Described stray = strayEndTag(writtenTagName(text, endTags[i]));
        errors.push_back({endTags[i], markedLength(text, endTags[i]), stray.kind, stray.message});
    }
}

} // namespace

// `found` holds errors the caller already has; they join the list first and are sorted and checked
// for repeats with the rest. The records are only read here, and the result holds its own copies
// of the words.
std::vector<ParseError> parseErrors(const GumboVector& records, QByteArrayView text,
                                    const Tree& tree, std::vector<ParseError> found) {
    std::vector<ParseError> errors = std::move(found);
    errors.reserve(errors.size() + records.length);
    for (unsigned i = 0; i < records.length; ++i) {
        const auto& record = *static_cast<const GumboErrorRecord*>(records.data[i]);
        qint64 offset = record.original_text != nullptr ? record.original_text - text.data()
                                                        : qint64(record.position.offset);
        // Keeps the offset between 0 and the size of the text, both included, which the reads and
        // slices below depend on. The size itself is allowed and means the end of the text.
        offset = std::clamp<qint64>(offset, 0, text.size());
        const Described described = record.type == GUMBO_ERR_PARSER
                                        ? treeError(record, text, offset)
                                        : tokenizerError(record);
        // The tokenizer points past the "<" or "</" that it found out of place.
        if ((record.type == GUMBO_ERR_TAG_INVALID || record.type == GUMBO_ERR_CLOSE_TAG_EMPTY) &&
            offset > 0 && text[offset - 1] == '<')
            --offset;
        // A duplicate is marked from its name to the end of its value. For a "<" that begins no
        // tag, as in "a < b", only that one byte is marked, because markedLength would take it for
        // a tag and run on to the next ">" or "<".
        qint64 length = record.type == GUMBO_ERR_DUPLICATE_ATTR ? attributeLength(text, offset)
                        : record.type == GUMBO_ERR_TAG_INVALID  ? 1
                                                                : markedLength(text, offset);
        if (length == 0 && !text.isEmpty()) {
            // At the end of the text: mark its last character.
            offset = text.size() - 1;
            // Steps back to the lead byte so that a character is not cut in two. In a text of 10
            // bytes ending in "é", it goes from 9 to 8 and the length becomes 2.
            while (offset > 0 && (uchar(text[offset]) & 0xC0) == 0x80)
                --offset;
            length = text.size() - offset;
        }
        // These are left out of the result. treeError gives them a kind of their own so that they
        // can be told apart here from stray and missing doctypes.
        if (qstrcmp(described.kind, "obsolete-doctype") == 0)
            continue;
        errors.push_back({offset, length, described.kind, described.message});
    }
    // Comes straight after the records because it looks for end tags that have no error yet. The
    // two passes after it only append and do not read the list.
    addDroppedFormattingEndTags(tree, text, errors);
    addUnclosedElements(tree, errors);
    addEndTagsWithAttributes(tree, text, errors);
    // Stable, so errors at one offset keep the order they were added in: the caller's, then the
    // parser's, then those of the passes. It also brings repeats next to each other, which the
    // step below needs, as it compares neighbours only.
    std::stable_sort(errors.begin(), errors.end(),
                     [](const ParseError& a, const ParseError& b) { return a.offset < b.offset; });
    // The parser may report one token twice in the same words.
    errors.erase(std::unique(errors.begin(), errors.end(),
                             [](const ParseError& a, const ParseError& b) {
                                 // The message is not compared, so neighbours with the same offset
                                 // and kind but different sentences become one as well, and the
                                 // one added first stays.
                                 return a.offset == b.offset && a.kind == b.kind;
                             }),
                 errors.end());
    return errors;
}

} // namespace html
