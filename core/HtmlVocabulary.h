#pragma once

#include <QByteArrayView>

// What this program knows of HTML's names: the lists that markup highlighting takes, and how
// each element's content is read.

// The names that markup highlighting knows, each list lower case and separated by blanks, as the
// editor's HTML lexer takes them. A tag or attribute missing from the first list is shown as an
// unknown one.

// HTML's element and attribute names, those of HTML 4 and of HTML 5 alike, and the attributes of
// the Flash object that the "  Add  " menu inserts.
const char* htmlElementAndAttributeNames();

// JavaScript's keywords and literal names.
const char* javaScriptKeywords();

// The keywords of markup declarations such as <!DOCTYPE html>, as upper or lower case.
const char* declarationKeywords();

// Whether a page is read as a browser with scripts on reads it (the preview), or with them off
// (the HTML parser, as the markup check and the Nu Html Checker read it).
enum class Scripting { Off, On };

// How the content of an HTML element is read.
enum class ElementContent {
    Markup,           // tags, text and character references
    RawText,          // text up to the element's own end tag, written out as it is
    EscapableRawText, // the same, but character references are read, and escaped when written
    PlainText,        // text to the end of the page
};

// The content of the HTML element `name` (lower case): <noscript> holds raw text with scripts
// on, and markup with them off.
ElementContent elementContent(QByteArrayView name, Scripting scripting);

// Whether the content of the HTML element `name` is text rather than markup: no tag inside it is
// a tag.
bool holdsText(QByteArrayView name, Scripting scripting);
