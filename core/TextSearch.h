#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// What the find bar looks for: its text, as UTF-8, and its three options.
struct SearchOptions {
    QByteArray text;
    bool matchCase = false;
    bool wholeWord = false;
    bool regularExpression = false;
};

// A match in a text of bytes: [start, end), and the ranges of its groups, group 0 being the
// whole match and an unset group (-1, -1).
struct TextMatch {
    qint64 start = 0;
    qint64 end = 0;
    std::vector<std::pair<qint64, qint64>> groups;
};

// How many matches a text holds, and how many of them start before a given place.
struct MatchCount {
    qint64 total = 0;
    qint64 before = 0;
};

// What a Replace all changes: the stretch [start, end) of the old text, from the first match's
// start to the last one's end, becomes `text`; `count` matches were replaced, and `mapped` holds
// the places given to it, moved as the replacements moved the text around them.
struct ReplacedText {
    qint64 start = 0;
    qint64 end = 0;
    QByteArray text;
    qint64 count = 0;
    std::vector<qint64> mapped;
};

class MatchData;

// A search compiled once and run on texts of bytes shown as UTF-8. A plain text is matched as it
// is; a regular expression has Perl's syntax, as QRegularExpression has it, and ^ and $ match at
// every line break (a CR LF is one). Whole words have no letter, digit or underscore right
// before or after them. Bytes that are not UTF-8 are kept and never match a character of the
// pattern. The search can be run on several threads at once.
class TextSearch {
public:
    explicit TextSearch(const SearchOptions& options);
    ~TextSearch();
    TextSearch(const TextSearch&) = delete;
    TextSearch& operator=(const TextSearch&) = delete;

    // False for an empty text or an invalid regular expression; error() then says why (empty
    // for an empty text).
    bool isValid() const { return m_code != nullptr; }
    const QString& error() const { return m_error; }

    // The first match that starts at `from` or after it and ends by `to`.
    std::optional<TextMatch> findForward(QByteArrayView text, qint64 from, qint64 to) const;
    // The match that starts right at `at`, if one does.
    std::optional<TextMatch> matchStartingAt(QByteArrayView text, qint64 at) const;
    // The last match that starts before `before` and at `from` or after it.
    std::optional<TextMatch> findBackward(QByteArrayView text, qint64 from, qint64 before) const;
    // Counts the matches in [from, to) and those of them that start before `place`, at once.
    MatchCount count(QByteArrayView text, qint64 from, qint64 to, qint64 place) const;

    // What replaces `match`: `replacement` as it is for a plain text; for a regular expression
    // with \0 to \9 and $0 to $9 standing for the match and its groups, \\ for \ and $$ for $.
    QByteArray substitute(QByteArrayView replacement, QByteArrayView text,
                          const TextMatch& match) const;
    // Every match in [from, to) replaced, built in one pass; `places` are moved with the text (a
    // place inside a match goes to the end of its replacement).
    ReplacedText replaceAll(QByteArrayView text, qint64 from, qint64 to, QByteArrayView replacement,
                            std::vector<qint64> places = {}) const;

private:
    friend class MatchCounter;
    struct Code;

    std::unique_ptr<Code> m_code;
    QString m_error;
    bool m_regularExpression = false;
};

// Counts the matches of a search in [from, to) of a text, and those of them that start before a
// place, a piece at a time, so that a count over a large text can take turns with other work.
// The text must stay the same from piece to piece, and the search must outlive the counter.
class MatchCounter {
public:
    MatchCounter(const TextSearch& search, qint64 from, qint64 to, qint64 place);
    ~MatchCounter();
    MatchCounter(const MatchCounter&) = delete;
    MatchCounter& operator=(const MatchCounter&) = delete;

    // Counts on through the matches that start in the next `bytes` of the text, stopping after
    // `most` of them; true once the whole range is counted.
    bool countOn(QByteArrayView text, qint64 bytes, qint64 most);
    const MatchCount& counted() const { return m_counted; }

private:
    std::unique_ptr<MatchData> m_data; // none for a search that finds nothing
    qint64 m_at;
    qint64 m_to;
    qint64 m_place;
    MatchCount m_counted;
    bool m_done = false;
};
