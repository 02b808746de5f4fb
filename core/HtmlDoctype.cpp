/*
 * Sorts a parsed doctype into one of three document modes and, separately, finds the doctype's
 * name in the raw text. The mode is settled by elimination: quirks is tested first, then limited
 * quirks, and what remains is no quirks, so the order of the tests matters. The parse function
 * uses the name's offset both to place its doctype message and to overwrite one byte in a copy of
 * the text.
 */
#include "HtmlDoctype.h"

namespace html {
namespace {

// The size test must come first, since first() may not ask for more bytes than the text has.
bool startsWithCaseless(const QByteArray& text, QByteArrayView prefix) {
    return text.size() >= prefix.size() &&
           QByteArrayView(text).first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// Lengths must agree as well, so "HTML" equals "html" but "html5" does not.
bool equalsCaseless(const QByteArray& text, QByteArrayView other) {
    return QByteArrayView(text).compare(other, Qt::CaseInsensitive) == 0;
}

// Public identifiers that begin one of these put the document in quirks mode.
constexpr const char* kQuirksPublicPrefixes[] = {
    "+//Silmaril//dtd html Pro v0r11 19970101//",
    "-//AS//DTD HTML 3.0 asWedit + extensions//",
    "-//AdvaSoft Ltd//DTD HTML 3.0 asWedit + extensions//",
    "-//IETF//DTD HTML 2.0 Level 1//",
    "-//IETF//DTD HTML 2.0 Level 2//",
    "-//IETF//DTD HTML 2.0 Strict Level 1//",
    "-//IETF//DTD HTML 2.0 Strict Level 2//",
    "-//IETF//DTD HTML 2.0 Strict//",
    "-//IETF//DTD HTML 2.0//",
    "-//IETF//DTD HTML 2.1E//",
    "-//IETF//DTD HTML 3.0//",
    "-//IETF//DTD HTML 3.2 Final//",
    "-//IETF//DTD HTML 3.2//",
    "-//IETF//DTD HTML 3//",
    "-//IETF//DTD HTML Level 0//",
    "-//IETF//DTD HTML Level 1//",
    "-//IETF//DTD HTML Level 2//",
    "-//IETF//DTD HTML Level 3//",
    "-//IETF//DTD HTML Strict Level 0//",
    "-//IETF//DTD HTML Strict Level 1//",
    "-//IETF//DTD HTML Strict Level 2//",
    "-//IETF//DTD HTML Strict Level 3//",
    "-//IETF//DTD HTML Strict//",
    "-//IETF//DTD HTML//",
    "-//Metrius//DTD Metrius Presentational//",
    "-//Microsoft//DTD Internet Explorer 2.0 HTML Strict//",
    "-//Microsoft//DTD Internet Explorer 2.0 HTML//",
    "-//Microsoft//DTD Internet Explorer 2.0 Tables//",
    "-//Microsoft//DTD Internet Explorer 3.0 HTML Strict//",
    "-//Microsoft//DTD Internet Explorer 3.0 HTML//",
    "-//Microsoft//DTD Internet Explorer 3.0 Tables//",
    "-//Netscape Comm. Corp.//DTD HTML//",
    "-//Netscape Comm. Corp.//DTD Strict HTML//",
    "-//O'Reilly and Associates//DTD HTML 2.0//",
    "-//O'Reilly and Associates//DTD HTML Extended 1.0//",
    "-//O'Reilly and Associates//DTD HTML Extended Relaxed 1.0//",
    "-//SQ//DTD HTML 2.0 HoTMetaL + extensions//",
    "-//SoftQuad Software//DTD HoTMetaL PRO 6.0::19990601::extensions to HTML 4.0//",
    "-//SoftQuad//DTD HoTMetaL PRO 4.0::19971010::extensions to HTML 4.0//",
    "-//Spyglass//DTD HTML 2.0 Extended//",
    "-//Sun Microsystems Corp.//DTD HotJava HTML//",
    "-//Sun Microsystems Corp.//DTD HotJava Strict HTML//",
    "-//W3C//DTD HTML 3 1995-03-24//",
    "-//W3C//DTD HTML 3.2 Draft//",
    "-//W3C//DTD HTML 3.2 Final//",
    "-//W3C//DTD HTML 3.2//",
    "-//W3C//DTD HTML 3.2S Draft//",
    "-//W3C//DTD HTML 4.0 Frameset//",
    "-//W3C//DTD HTML 4.0 Transitional//",
    "-//W3C//DTD HTML Experimental 19960712//",
    "-//W3C//DTD HTML Experimental 970421//",
    "-//W3C//DTD W3 HTML//",
    "-//W3O//DTD W3 HTML 3.0//",
    "-//WebTechs//DTD Mozilla HTML 2.0//",
    "-//WebTechs//DTD Mozilla HTML//",
};

// The system identifier decides what these two mean: without one they give quirks, with one
// limited quirks. They are matched as beginnings, so a language such as "EN" may follow.
bool isHtml401FramesetOrTransitional(const QByteArray& publicId) {
    return startsWithCaseless(publicId, "-//W3C//DTD HTML 4.01 Frameset//") ||
           startsWithCaseless(publicId, "-//W3C//DTD HTML 4.01 Transitional//");
}

// Returns at the first sign of quirks. A doctype with an empty name already fails the first test,
// whatever its identifiers say.
bool isQuirky(const Doctype& doctype) {
    if (!equalsCaseless(doctype.name, "html"))
        return true;
    if (doctype.hasPublicId) {
        // These are compared whole. As a beginning, "HTML" would also catch every longer
        // identifier that starts with those letters.
        for (const char* exact :
             {"-//W3O//DTD W3 HTML Strict 3.0//EN//", "-/W3C/DTD HTML 4.0 Transitional/EN", "HTML"})
            if (equalsCaseless(doctype.publicId, exact))
                return true;
        // The closing slashes in the table keep versions apart: "-//W3C//DTD HTML 3.2//EN" begins
        // with the 3.2 entry, while "-//W3C//DTD HTML 4.01//EN" matches none of the 4.0 entries.
        for (const char* prefix : kQuirksPublicPrefixes)
            if (startsWithCaseless(doctype.publicId, prefix))
                return true;
        if (!doctype.hasSystemId && isHtml401FramesetOrTransitional(doctype.publicId))
            return true;
    }
    // Tested even when there is no public identifier, since this system identifier is enough by
    // itself.
    return doctype.hasSystemId &&
           equalsCaseless(doctype.systemId,
                          "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd");
}

bool isWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

} // namespace

// For example, "-//W3C//DTD HTML 4.01//EN" gives no quirks, an XHTML 1.0 Transitional identifier
// gives limited quirks with or without a system identifier, and a missing doctype gives quirks.
DocumentMode documentMode(const Doctype& doctype) {
    if (!doctype.present || isQuirky(doctype))
        return DocumentMode::Quirks;
    // isQuirky has already taken the HTML 4.01 identifiers that lack a system identifier, so those
    // that get here have one.
    if (doctype.hasPublicId &&
        (startsWithCaseless(doctype.publicId, "-//W3C//DTD XHTML 1.0 Frameset//") ||
         startsWithCaseless(doctype.publicId, "-//W3C//DTD XHTML 1.0 Transitional//") ||
         (doctype.hasSystemId && isHtml401FramesetOrTransitional(doctype.publicId))))
        return DocumentMode::LimitedQuirks;
    return DocumentMode::NoQuirks;
}

// Compares exactly, unlike isQuirky: the name has to be in lower case to match.
bool isModernDoctype(const Doctype& doctype) {
    return doctype.present && doctype.name == "html" && !doctype.hasPublicId &&
           (!doctype.hasSystemId || doctype.systemId == "about:legacy-compat");
}

// The offset counts from the first byte of the text, a byte-order mark included. In "<!-- a -->",
// a newline and "<!DOCTYPE html>", the comment takes 10 bytes, the keyword begins at 11 and ends
// at 20, and the result is 21.
qint64 doctypeNameOffset(QByteArrayView text) {
    qint64 at = 0;
    // A byte-order mark, blanks and comments may come first.
    if (text.startsWith("\xef\xbb\xbf"))
        at = 3;
    // Blanks and comments may alternate any number of times; the loop ends at the first thing that
    // is neither.
    for (;;) {
        while (at < text.size() && isWhitespace(text[at]))
            ++at;
        if (!text.sliced(at).startsWith("<!--"))
            break;
        const qint64 close = text.indexOf("-->", at + 4);
        // An unclosed comment takes in the rest of the text, so no doctype can follow it.
        if (close < 0)
            return -1;
        at = close + 3;
    }
    constexpr QByteArrayView kDoctype("<!doctype");
    // The length test keeps sliced() inside the text.
    if (text.size() - at < kDoctype.size() ||
        text.sliced(at, kDoctype.size()).compare(kDoctype, Qt::CaseInsensitive) != 0)
        return -1;
    at += kDoctype.size();
    while (at < text.size() && isWhitespace(text[at]))
        ++at;
    // A result other than -1 is the index of a real byte, which the caller relies on when it
    // writes there.
    return at < text.size() ? at : -1;
}

} // namespace html
