#include "CssTokens.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kCommentOpen = "/*";
constexpr std::string_view kCommentClose = "*/";
// The markers that hid a style sheet from browsers that did not know <style>.
constexpr std::string_view kHtmlCommentOpen = "<!--";
constexpr std::string_view kHtmlCommentClose = "-->";
constexpr std::string_view kUrlOpen = "url(";

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

class CssScanner {
public:
    explicit CssScanner(std::string_view text) : m_text(text) {}

    std::vector<CssToken> scan() {
        std::size_t at = 0;
        while ((at = skipBlanksAndComments(at)) < m_text.size()) {
            const char first = m_text[at];
            if (first == '{' || first == '}' || first == ';') {
                ++at;
                continue;
            }
            const std::size_t end = itemEnd(at);
            if (first == '@')
                addAtRule(at, end);
            else if (end < m_text.size() && m_text[end] == '{')
                addSpan(at, end, MarkupClass::CssSelector);
            else
                addDeclaration(at, end);
            at = end + 1;
        }
        return std::move(m_tokens);
    }

private:
    bool startsWith(std::size_t at, std::string_view prefix) const {
        return m_text.substr(at, prefix.size()) == prefix;
    }

    // Where the comment starting at `at` ends: after its "*/", or at the end of an unclosed one.
    std::size_t commentEnd(std::size_t at) const {
        const std::size_t close = m_text.find(kCommentClose, at + kCommentOpen.size());
        return close == std::string_view::npos ? m_text.size() : close + kCommentClose.size();
    }

    // Where the string whose quote stands at `at` ends: after its closing quote, or at the line
    // break or text end that cuts it short. A backslash escapes the next byte.
    std::size_t stringEnd(std::size_t at) const {
        const char quote = m_text[at];
        std::size_t i = at + 1;
        while (i < m_text.size() && m_text[i] != quote && m_text[i] != '\n')
            i += m_text[i] == '\\' ? 2 : 1;
        return std::min(i + 1, m_text.size());
    }

    // Whether an unquoted url( starts at `at`: its address may hold ";" and ":" (a data URL).
    bool startsUnquotedUrl(std::size_t at) const {
        if (m_text.size() - at <= kUrlOpen.size() || (at > 0 && isNameChar(m_text[at - 1])))
            return false;
        for (std::size_t i = 0; i < kUrlOpen.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(m_text[at + i])) != kUrlOpen[i])
                return false;
        std::size_t next = at + kUrlOpen.size();
        while (next < m_text.size() && isBlank(m_text[next]))
            ++next;
        return next == m_text.size() || (m_text[next] != '"' && m_text[next] != '\'');
    }

    // Where the unquoted url( starting at `at` ends: after its ")", or at the line break, brace
    // or text end that cuts it short.
    std::size_t urlEnd(std::size_t at) const {
        std::size_t i = at + kUrlOpen.size();
        while (i < m_text.size() && m_text[i] != ')' && m_text[i] != '\n' && m_text[i] != '{' &&
               m_text[i] != '}')
            ++i;
        return i < m_text.size() && m_text[i] == ')' ? i + 1 : i;
    }

    // Where whatever starts at `at` ends, if it is a string, a comment or an unquoted url(); `at`
    // if not.
    std::size_t skipQuoted(std::size_t at) const {
        if (m_text[at] == '"' || m_text[at] == '\'')
            return stringEnd(at);
        if (startsWith(at, kCommentOpen))
            return commentEnd(at);
        if (startsUnquotedUrl(at))
            return urlEnd(at);
        return at;
    }

    std::size_t skipBlanksAndComments(std::size_t at) {
        while (at < m_text.size()) {
            std::size_t end = at;
            if (isBlank(m_text[at]))
                end = at + 1;
            else if (startsWith(at, kCommentOpen))
                end = commentEnd(at);
            else if (startsWith(at, kHtmlCommentOpen))
                end = at + kHtmlCommentOpen.size();
            else if (startsWith(at, kHtmlCommentClose))
                end = at + kHtmlCommentClose.size();
            else
                return at;
            if (!isBlank(m_text[at]))
                add(at, end, MarkupClass::Comment);
            at = end;
        }
        return at;
    }

    // The "{", ";" or "}" that ends the item starting at `at`, outside strings, comments and
    // unquoted url()s; the text's end if none does. Parentheses do not count, so that one left
    // open, as while typing, ends with its item rather than running on through the sheet.
    std::size_t itemEnd(std::size_t at) const {
        while (at < m_text.size()) {
            const char c = m_text[at];
            const std::size_t skipped = skipQuoted(at);
            if (skipped != at) {
                at = skipped;
                continue;
            }
            if (c == '{' || c == ';' || c == '}')
                return at;
            ++at;
        }
        return at;
    }

    // The first ':' from `begin` before `end` outside strings and comments; `end` if none.
    std::size_t colonIn(std::size_t begin, std::size_t end) const {
        while (begin < end && m_text[begin] != ':') {
            const std::size_t skipped = skipQuoted(begin);
            begin = skipped != begin ? skipped : begin + 1;
        }
        return std::min(begin, end);
    }

    void addAtRule(std::size_t begin, std::size_t end) {
        std::size_t nameEnd = begin + 1;
        while (nameEnd < end && isNameChar(m_text[nameEnd]))
            ++nameEnd;
        add(begin, nameEnd, MarkupClass::CssAtRule);
        addSpan(nameEnd, end, MarkupClass::CssValue);
    }

    void addDeclaration(std::size_t begin, std::size_t end) {
        const std::size_t colon = colonIn(begin, end);
        addSpan(begin, colon, MarkupClass::CssProperty);
        if (colon < end)
            addSpan(colon + 1, end, MarkupClass::CssValue);
    }

    // The text from `begin` to `end` as `markupClass`, less its outer blanks, with the
    // comments inside it as comments.
    void addSpan(std::size_t begin, std::size_t end, MarkupClass markupClass) {
        std::size_t partStart = begin;
        std::size_t at = begin;
        while (at < end) {
            if (startsWith(at, kCommentOpen)) {
                addTrimmed(partStart, at, markupClass);
                const std::size_t close = std::min(commentEnd(at), end);
                add(at, close, MarkupClass::Comment);
                partStart = at = close;
                continue;
            }
            const std::size_t skipped = skipQuoted(at);
            at = skipped != at ? std::min(skipped, end) : at + 1;
        }
        addTrimmed(partStart, end, markupClass);
    }

    void addTrimmed(std::size_t begin, std::size_t end, MarkupClass markupClass) {
        while (begin < end && isBlank(m_text[begin]))
            ++begin;
        while (end > begin && isBlank(m_text[end - 1]))
            --end;
        add(begin, end, markupClass);
    }

    void add(std::size_t begin, std::size_t end, MarkupClass markupClass) {
        if (end > begin)
            m_tokens.push_back(
                {static_cast<int>(begin), static_cast<int>(end - begin), markupClass});
    }

    std::string_view m_text;
    std::vector<CssToken> m_tokens;
};

} // namespace

std::vector<CssToken> cssTokens(std::string_view styleSheet) {
    return CssScanner(styleSheet).scan();
}
