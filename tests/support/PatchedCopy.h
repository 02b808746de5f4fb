#pragma once

// The side preview's change in place, made to the marked copy's text as the page makes it to its
// elements: what a test compares with the marked copy of the new text.

#include "CopyPatch.h"

#include <QByteArray>

// `part` of a marked copy with each mark at or after `patch.shiftFrom` moved by `patch.shift`.
inline QByteArray withMarksMoved(const QByteArray& part, const CopyPatch& patch) {
    const QByteArray attribute = QByteArray(kSourceMarkAttribute) + "=\"";
    QByteArray moved;
    qsizetype copied = 0;
    for (qsizetype at = part.indexOf(attribute); at >= 0; at = part.indexOf(attribute, at + 1)) {
        const qsizetype valueStart = at + attribute.size();
        const qsizetype valueEnd = part.indexOf('"', valueStart);
        const qint64 value = part.mid(valueStart, valueEnd - valueStart).toLongLong();
        moved += part.mid(copied, valueStart - copied);
        moved += QByteArray::number(value >= patch.shiftFrom ? value + patch.shift : value);
        copied = valueEnd;
    }
    return moved + part.mid(copied);
}

// The copy `shown` with the element that `patch` names replaced by the patch's markup and the
// marks around it moved; empty when the copy has no such element.
inline QByteArray patchedCopy(const MarkedCopy& shown, const CopyPatch& patch) {
    for (const SourceElement& element : shown.elements)
        if (element.start == patch.element)
            return withMarksMoved(shown.html.left(element.copyStart), patch) + patch.html +
                   withMarksMoved(shown.html.mid(element.copyEnd), patch);
    return {};
}
