#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// The side preview's copy of the document: the editor's text with the start tag of each element
// that the HTML parser finds marked with the offset at which it stands in the text, so that an
// element found in the rendered page leads back to its source and a source position leads to its
// element. The marks live in the copy only.

// The attribute that carries an element's source offset in the copy.
inline constexpr char kSourceMarkAttribute[] = "data-pagequill-source";

// One element of the text: where its start tag begins, and where the element ends (after its end
// tag, at the tag that closes it implicitly, or at the end of the text).
struct SourceElement {
    qint64 start = 0;
    qint64 end = 0;
    // The same two places in the marked copy.
    qint64 copyStart = 0;
    qint64 copyEnd = 0;
    // <html>, <head> or <body>: as tall as the page, or not drawn; no place to bring into view.
    bool wholePage = false;
    // <head>, whose content is not drawn.
    bool head = false;
};

namespace html {
struct Tree;
}

// The copy to load and the elements it marks, in the order of their start tags.
struct MarkedCopy {
    QByteArray html;
    std::vector<SourceElement> elements;
    // Whether the text has something that a change made in place could run again or could not
    // make as a fresh load makes it: a script, an event handler attribute, a javascript:
    // address, a frame or an embedded object, a template, or content that depends on scripting;
    // or a browser places nodes otherwise than one after another as they stand (a formatting
    // element opened again, content moved out of a table); or the parser did not read the text.
    bool unpatchable = false;
    // The address of the base element put in, if any.
    QByteArray base;
};

// The text with the start tag of every element of `tree`, the HTML parser's tree of the text,
// marked, and with `<base href="baseHref">` put in before any element (after a leading doctype)
// unless `baseHref` is empty; where the page has a base of its own, the one put in is that one's
// address resolved against `baseHref`. A text the parser did not read gets the base only.
MarkedCopy markSourcePositions(QByteArrayView text, const html::Tree& tree,
                               QByteArrayView baseHref);
// The same, parsing the text.
MarkedCopy markSourcePositions(QByteArrayView text, QByteArrayView baseHref);

// Where the preview goes for a caret: the element that starts at `element` (its bottom edge
// when `bottom`), or the top of the page when `element` is negative.
struct RevealPlace {
    qint64 element = -1;
    bool bottom = false;
    bool operator==(const RevealPlace& other) const {
        return element == other.element && bottom == other.bottom;
    }
};

// Where to bring the preview for a caret at `caret` on a line running from `lineStart` to
// `lineEnd`: the innermost element that holds the caret unless it is a whole-page element, its
// bottom when the caret is on the line where it ends and it starts on an earlier one; else the
// first element that starts on the caret's line; else the bottom of the nearest one that starts
// before the line. The top of the page for a caret in the head or before every element.
RevealPlace placeToReveal(const std::vector<SourceElement>& elements, qint64 caret,
                          qint64 lineStart, qint64 lineEnd);
