#pragma once

#include "SourceMarks.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

// A change of the text that the side preview can make in the page on screen instead of loading
// the whole new copy: one element gives way to its new markup, and the marks of the elements
// after it move by the change in length. A page of megabytes then follows a key in the time the
// browser takes to parse one element, not the whole page.
struct CopyPatch {
    // The mark of the element to replace, its start in the text shown.
    qint64 element = 0;
    // The element's new markup, marked as in the new copy.
    QByteArray html;
    // Marks at or after this offset of the text shown move by `shift`.
    qint64 shiftFrom = 0;
    qint64 shift = 0;
};

// The patch that turns the page showing the copy `shown` of `shownText` into `copy`, the new copy
// of `text`, when a change inside one element that is not the whole page's accounts for the
// whole difference and that element starts and ends at the same places around it, with the same
// name. Nothing when
// the texts are equal, when no such element holds the change, when the copies have different
// bases, or when either copy is unpatchable (a script, which a fresh load runs once and a change
// in place could run again, and the like).
std::optional<CopyPatch> patchBetween(QByteArrayView shownText, const MarkedCopy& shown,
                                      QByteArrayView text, const MarkedCopy& copy);

// What a fresh load of the new text holds where a patch changed the page: the changed element
// written out as the page's outerHTML gives it without the marks, and the mark of its next
// element sibling (-1 when it has none, or none written in the text). A page whose patched
// element differs from this loads whole.
struct PatchCheck {
    QByteArray outerHtml;
    qint64 nextMark = -1;
    bool operator==(const PatchCheck& other) const {
        return outerHtml == other.outerHtml && nextMark == other.nextMark;
    }
};

// The check of the patch that replaces the element whose start tag begins at `element`, by
// `tree`, the HTML parser's tree of the new text; nothing when the parser finds no element
// written there (the patch is not to be made).
std::optional<PatchCheck> patchCheck(const html::Tree& tree, qint64 element);
