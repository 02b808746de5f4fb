#include "StyleSheetColouring.h"

#include "CssTokens.h"
#include "MarkupPalette.h"
#include "ScintillaColour.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

using Base = QsciScintillaBase;

// The parts of a style sheet, each drawn through the indicator of its place here, among the
// indicators that Scintilla leaves to the application.
constexpr MarkupClass kStyleSheetClasses[] = {
    MarkupClass::CssSelector, MarkupClass::CssProperty, MarkupClass::CssValue,
    MarkupClass::CssAtRule,   MarkupClass::Comment,
};

unsigned long indicatorOf(std::size_t index) {
    return Base::INDIC_CONTAINER + static_cast<unsigned long>(index);
}

// The place of a part of a style sheet in kStyleSheetClasses.
std::size_t indexOf(MarkupClass markupClass) {
    const auto* found =
        std::find(std::begin(kStyleSheetClasses), std::end(kStyleSheetClasses), markupClass);
    return static_cast<std::size_t>(found - std::begin(kStyleSheetClasses));
}

unsigned long indicatorOf(MarkupClass markupClass) {
    return indicatorOf(indexOf(markupClass));
}

// How far above the rows shown a <style> element may start and still be found: a style sheet
// longer than this shows in the text colour where its start is out of reach.
constexpr long kStyleSheetReach = 256 * 1024;
// How far below the rows shown the text is read, so that a part cut by the last row is told by
// what ends it, as in the whole text.
constexpr long kLookAhead = 4 * 1024;
// The most text that the rows shown can hold, however tall the window.
constexpr long kMostTextShown = 256 * 1024;

bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i])
            return false;
    return true;
}

// Where the next tag named by `opening` ("<style", "</style") starts in `text` from `from`:
// the name must end there, not run on as in <styles>. npos when there is none.
std::size_t findTag(std::string_view text, std::size_t from, std::string_view opening) {
    for (std::size_t at = text.find('<', from); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        if (!startsWithIgnoringCase(text, at, opening))
            continue;
        const std::size_t after = at + opening.size();
        if (after == text.size() || std::strchr(" \t\r\n\f/>", text[after]) != nullptr)
            return at;
    }
    return std::string_view::npos;
}

// A stretch of text that one indicator covers: [start, end).
struct Run {
    long start;
    long end;
    bool operator==(const Run& other) const { return start == other.start && end == other.end; }
};

// The stretches each part of a style sheet should cover, in the order of kStyleSheetClasses, with
// touching tokens of one part joined as Scintilla joins them.
std::vector<std::vector<Run>> runsOfTokens(const std::vector<CssToken>& tokens) {
    std::vector<std::vector<Run>> runs(std::size(kStyleSheetClasses));
    for (const CssToken& token : tokens) {
        std::vector<Run>& ofClass = runs[indexOf(token.markupClass)];
        if (!ofClass.empty() && ofClass.back().end == token.start)
            ofClass.back().end += token.length;
        else
            ofClass.push_back({token.start, token.start + token.length});
    }
    return runs;
}

// The stretches that an indicator covers within [first, last).
std::vector<Run> indicatorRuns(const Base& editor, unsigned long indicator, long first, long last) {
    std::vector<Run> runs;
    for (long at = first; at < last;) {
        const long end =
            std::min(editor.SendScintilla(Base::SCI_INDICATOREND, indicator, at), last);
        if (end <= at)
            break;
        if (editor.SendScintilla(Base::SCI_INDICATORVALUEAT, indicator, at) != 0)
            runs.push_back({at, end});
        at = end;
    }
    return runs;
}

} // namespace

long StyleSheetColouring::send(unsigned int message, unsigned long wParam, long lParam) const {
    return m_editor.SendScintilla(message, wParam, lParam);
}

void StyleSheetColouring::setColours(quint32 background) {
    for (std::size_t i = 0; i < std::size(kStyleSheetClasses); ++i) {
        send(Base::SCI_INDICSETSTYLE, indicatorOf(i), Base::INDIC_TEXTFORE);
        send(Base::SCI_INDICSETFORE, indicatorOf(i),
             swapRedAndBlue(markupColour(kStyleSheetClasses[i], background)));
    }
}

void StyleSheetColouring::clear() {
    const long length = send(Base::SCI_GETLENGTH);
    for (std::size_t i = 0; i < std::size(kStyleSheetClasses); ++i) {
        send(Base::SCI_SETINDICATORCURRENT, indicatorOf(i));
        send(Base::SCI_INDICATORCLEARRANGE, 0, length);
    }
}

void StyleSheetColouring::colourRowsShown() {
    const long length = send(Base::SCI_GETLENGTH);
    const QRect shown = m_editor.viewport()->rect();
    const long first = send(Base::SCI_POSITIONFROMPOINT, 0, 0);
    const long last = std::min({length,
                                send(Base::SCI_POSITIONFROMPOINT,
                                     static_cast<unsigned long>(shown.width()), shown.height()) +
                                    1,
                                first + kMostTextShown});
    const long readFrom = std::max(0L, first - kStyleSheetReach);
    const long readTo = std::min(length, last + kLookAhead);
    // Painting styles the text up to the last row shown; a call outside painting may come first.
    if (send(Base::SCI_GETENDSTYLED) < readTo)
        send(Base::SCI_COLOURISE, static_cast<unsigned long>(send(Base::SCI_GETENDSTYLED)), readTo);
    const std::string_view text(
        reinterpret_cast<const char*>(send(
            Base::SCI_GETRANGEPOINTER, static_cast<unsigned long>(readFrom), readTo - readFrom)),
        static_cast<std::size_t>(readTo - readFrom));

    std::vector<CssToken> shownTokens;
    std::size_t at = 0;
    for (std::size_t open; (open = findTag(text, at, "<style")) != std::string_view::npos &&
                           readFrom + static_cast<long>(open) < last;) {
        at = open + 1;
        // A "<style" inside a comment, a string or a script is no tag to the lexer.
        if (send(Base::SCI_GETSTYLEAT, static_cast<unsigned long>(readFrom + open)) !=
            QsciLexerHTML::Tag)
            continue;
        const std::size_t tagEnd = text.find('>', open);
        if (tagEnd == std::string_view::npos)
            break;
        const std::size_t start = tagEnd + 1;
        const std::size_t end = std::min(findTag(text, start, "</style"), text.size());
        for (CssToken token : cssTokens(text.substr(start, end - start))) {
            const long tokenStart =
                std::max(readFrom + static_cast<long>(start) + token.start, first);
            const long tokenEnd =
                std::min(readFrom + static_cast<long>(start) + token.start + token.length, last);
            if (tokenStart < tokenEnd)
                shownTokens.push_back({static_cast<int>(tokenStart),
                                       static_cast<int>(tokenEnd - tokenStart), token.markupClass});
        }
        at = end;
    }

    // Indicators move with the text, so a key typed outside a style sheet leaves them right. Set
    // anew, they cost Scintilla a layout of the text after them, for every key.
    const std::vector<std::vector<Run>> wanted = runsOfTokens(shownTokens);
    bool same = true;
    for (std::size_t i = 0; i < std::size(kStyleSheetClasses) && same; ++i)
        same = indicatorRuns(m_editor, indicatorOf(i), first, last) == wanted[i];
    if (same)
        return;
    for (std::size_t i = 0; i < std::size(kStyleSheetClasses); ++i) {
        send(Base::SCI_SETINDICATORCURRENT, indicatorOf(i));
        send(Base::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(first), last - first);
    }
    for (const CssToken& token : shownTokens) {
        send(Base::SCI_SETINDICATORCURRENT, indicatorOf(token.markupClass));
        send(Base::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(token.start), token.length);
    }
}
