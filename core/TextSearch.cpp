#include "TextSearch.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <limits>

namespace {

// The longest error message PCRE2 gives, with room to spare.
constexpr int kErrorMessageSize = 256;

// The stack of compiled matching: PCRE2's own 32 KB ends a group repeated over a few thousand
// characters, which would then go unmatched; the memory is taken as it is used.
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMost = 64 * 1024 * 1024;

// A plain text as a pattern that matches it as it is: \Q ... \E, with every \E inside it closed
// and quoted apart.
QByteArray quoted(const QByteArray& text) {
    QByteArray pattern = "\\Q";
    pattern += QByteArray(text).replace("\\E", "\\E\\\\E\\Q");
    pattern += "\\E";
    return pattern;
}

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The start of the character after the one at `position`.
qint64 nextCharacter(QByteArrayView text, qint64 position) {
    ++position;
    while (position < text.size() && isContinuationByte(text[position]))
        ++position;
    return position;
}

} // namespace

struct TextSearch::Code {
    pcre2_code* code = nullptr;
    ~Code() { pcre2_code_free(code); }
};

// One match after another on one thread, with the memory PCRE2 fills for each.
class MatchData {
public:
    explicit MatchData(const pcre2_code* code)
        : m_code(code), m_data(pcre2_match_data_create_from_pattern(code, nullptr)),
          m_context(pcre2_match_context_create(nullptr)),
          m_stack(pcre2_jit_stack_create(kJitStackStart, kJitStackMost, nullptr)) {
        if (!m_data || !m_context || !m_stack) {
            free();
            throw std::bad_alloc();
        }
        pcre2_jit_stack_assign(m_context, nullptr, m_stack);
    }
    ~MatchData() { free(); }
    MatchData(const MatchData&) = delete;
    MatchData& operator=(const MatchData&) = delete;

    // The first match starting at `from` or after it, and at `startBy` at the latest when given,
    // within the first `to` bytes of `text`; a line break at `to` is still seen as one. The
    // compiled matcher supports no anchoring at match time (the interpreter it would fall back
    // to checks the whole text as UTF-8 first), hence the latest start instead.
    bool next(QByteArrayView text, qint64 from, qint64 to, qint64 startBy = -1) {
        uint32_t options = 0;
        if (to < text.size() && text[to] != '\r' && text[to] != '\n')
            options |= PCRE2_NOTEOL;
        pcre2_set_offset_limit(m_context,
                               startBy < 0 ? PCRE2_UNSET : static_cast<PCRE2_SIZE>(startBy));
        const int result =
            pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text.data()), static_cast<size_t>(to),
                        static_cast<size_t>(from), options, m_data, m_context);
        return result > 0;
    }
    qint64 start() const { return static_cast<qint64>(pcre2_get_ovector_pointer(m_data)[0]); }
    qint64 end() const { return static_cast<qint64>(pcre2_get_ovector_pointer(m_data)[1]); }

    TextMatch match() const {
        TextMatch found{start(), end(), {}};
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(m_data);
        const uint32_t pairs = pcre2_get_ovector_count(m_data);
        for (uint32_t i = 0; i < pairs; ++i) {
            if (vector[2 * i] == PCRE2_UNSET)
                found.groups.emplace_back(-1, -1);
            else
                found.groups.emplace_back(static_cast<qint64>(vector[2 * i]),
                                          static_cast<qint64>(vector[2 * i + 1]));
        }
        return found;
    }

    // Where the search goes on after this match: its end, or the next character after an
    // empty one.
    qint64 resumeAt(QByteArrayView text) const {
        return end() > start() ? end() : nextCharacter(text, end());
    }

private:
    void free() {
        pcre2_jit_stack_free(m_stack);
        pcre2_match_context_free(m_context);
        pcre2_match_data_free(m_data);
    }

    const pcre2_code* m_code;
    pcre2_match_data* m_data;
    pcre2_match_context* m_context;
    pcre2_jit_stack* m_stack;
};

TextSearch::TextSearch(const SearchOptions& options)
    : m_regularExpression(options.regularExpression) {
    if (options.text.isEmpty())
        return;
    QByteArray pattern = options.regularExpression ? options.text : quoted(options.text);
    const QByteArray wordStart = "(?<!\\w)(?:";
    if (options.wholeWord)
        pattern = wordStart + pattern + ")(?!\\w)";

    uint32_t flags =
        PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_USE_OFFSET_LIMIT;
    if (!options.matchCase)
        flags |= PCRE2_CASELESS;
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()),
                                     static_cast<PCRE2_SIZE>(pattern.size()), flags, &errorCode,
                                     &errorOffset, context);
    pcre2_compile_context_free(context);
    if (!code) {
        PCRE2_UCHAR message[kErrorMessageSize];
        pcre2_get_error_message(errorCode, message, sizeof message);
        // The place in the user's own text, in characters.
        const qsizetype inText = qBound<qsizetype>(
            0, static_cast<qsizetype>(errorOffset) - (options.wholeWord ? wordStart.size() : 0),
            options.text.size());
        m_error = QStringLiteral("%1 at character %2")
                      .arg(QString::fromUtf8(reinterpret_cast<const char*>(message)))
                      .arg(QString::fromUtf8(options.text.left(inText)).size() + 1);
        return;
    }
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE); // the interpreter runs what JIT cannot
    m_code = std::make_unique<Code>();
    m_code->code = code;
}

TextSearch::~TextSearch() = default;

std::optional<TextMatch> TextSearch::findForward(QByteArrayView text, qint64 from,
                                                 qint64 to) const {
    if (!m_code || from > to)
        return std::nullopt;
    MatchData data(m_code->code);
    if (!data.next(text, from, to))
        return std::nullopt;
    return data.match();
}

std::optional<TextMatch> TextSearch::matchStartingAt(QByteArrayView text, qint64 at) const {
    if (!m_code || at > text.size())
        return std::nullopt;
    MatchData data(m_code->code);
    if (!data.next(text, at, text.size(), at))
        return std::nullopt;
    return data.match();
}

std::optional<TextMatch> TextSearch::findBackward(QByteArrayView text, qint64 from,
                                                  qint64 before) const {
    if (!m_code)
        return std::nullopt;
    MatchData data(m_code->code);
    // Forward through ever larger stretches ending at `before`, the last match found wins.
    for (qint64 reach = 64 * 1024;; reach *= 4) {
        const qint64 start = std::max(from, before - reach);
        std::optional<TextMatch> last;
        for (qint64 at = start; at <= before && data.next(text, at, text.size());
             at = data.resumeAt(text)) {
            if (data.start() >= before)
                break;
            last = data.match();
        }
        if (last || start == from)
            return last;
    }
}

MatchCount TextSearch::count(QByteArrayView text, qint64 from, qint64 to, qint64 place) const {
    MatchCounter counter(*this, from, to, place);
    counter.countOn(text, to - from, std::numeric_limits<qint64>::max());
    return counter.counted();
}

MatchCounter::MatchCounter(const TextSearch& search, qint64 from, qint64 to, qint64 place)
    : m_data(search.m_code ? std::make_unique<MatchData>(search.m_code->code) : nullptr),
      m_at(from), m_to(to), m_place(place), m_done(!m_data) {}

MatchCounter::~MatchCounter() = default;

bool MatchCounter::countOn(QByteArrayView text, qint64 bytes, qint64 most) {
    // The last place where a match of this piece may start.
    const qint64 startBy = bytes >= m_to - m_at ? m_to : m_at + bytes;
    for (qint64 found = 0; !m_done && found < most; ++found) {
        if (m_at > m_to) {
            m_done = true;
        } else if (m_at > startBy) {
            break; // a match of this piece ended past its stretch
        } else if (!m_data->next(text, m_at, m_to, startBy)) {
            // No match starts from here to startBy: the next piece looks from the character after.
            m_done = startBy >= m_to;
            m_at = nextCharacter(text, startBy);
            break;
        } else {
            ++m_counted.total;
            if (m_data->start() < m_place)
                ++m_counted.before;
            m_at = m_data->resumeAt(text);
        }
    }
    return m_done;
}

QByteArray TextSearch::substitute(QByteArrayView replacement, QByteArrayView text,
                                  const TextMatch& match) const {
    if (!m_regularExpression)
        return replacement.toByteArray();
    QByteArray result;
    result.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        const char next = i + 1 < replacement.size() ? replacement[i + 1] : '\0';
        if ((c == '\\' || c == '$') && next >= '0' && next <= '9') {
            const auto group = static_cast<std::size_t>(next - '0');
            if (group < match.groups.size() && match.groups[group].first >= 0) {
                const auto [start, end] = match.groups[group];
                result.append(text.sliced(start, end - start));
            }
            ++i;
        } else if ((c == '\\' && next == '\\') || (c == '$' && next == '$')) {
            result += c;
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

ReplacedText TextSearch::replaceAll(QByteArrayView text, qint64 from, qint64 to,
                                    QByteArrayView replacement, std::vector<qint64> places) const {
    ReplacedText replaced;
    replaced.mapped = std::move(places);
    replaced.start = replaced.end = from;
    if (!m_code)
        return replaced;
    MatchData data(m_code->code);
    qint64 copied = -1; // the end of the text copied so far, once a match is found
    qint64 shift = 0;   // how far the replacements so far moved the text after them
    std::vector<bool> moved(replaced.mapped.size(), false);
    const bool sameEveryTime = !m_regularExpression;
    const QByteArray plain = replacement.toByteArray();
    for (qint64 at = from; at <= to && data.next(text, at, to); at = data.resumeAt(text)) {
        if (copied < 0) {
            copied = replaced.start = data.start();
            // One pass with room for every byte of the text: growing a large text byte by byte
            // would copy it again and again.
            replaced.text.reserve(to - data.start());
        }
        replaced.text.append(text.sliced(copied, data.start() - copied));
        const QByteArray with = sameEveryTime ? plain : substitute(replacement, text, data.match());
        for (std::size_t i = 0; i < replaced.mapped.size(); ++i) {
            qint64& place = replaced.mapped[i];
            if (moved[i] || place < copied || place >= data.end())
                continue;
            place = place < data.start() ? place + shift
                                         : replaced.start + replaced.text.size() + with.size();
            moved[i] = true;
        }
        replaced.text += with;
        shift += with.size() - (data.end() - data.start());
        copied = data.end();
        ++replaced.count;
    }
    if (copied < 0)
        return replaced;
    replaced.end = copied;
    for (std::size_t i = 0; i < replaced.mapped.size(); ++i)
        if (!moved[i] && replaced.mapped[i] >= copied)
            replaced.mapped[i] += shift;
    return replaced;
}
