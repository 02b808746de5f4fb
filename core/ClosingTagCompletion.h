#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What the editor types for the user after "</": the name of the innermost element open at the
// caret and the ">" that ends its end tag, as the element's start tag spells the name. Nothing
// where the caret stands in a comment, in the text of a script, style, textarea or title, or
// inside a tag; nor where that element's own end tag already follows. Void elements and
// elements the parser implied are never completed. An end tag counts as following within 64 KB
// of the caret; past 256 KB of text before the caret, nothing is completed.
//
// `text` is the whole document with the "</" just typed ending at `caret`. Returns the bytes to
// insert at the caret, or an empty array.
QByteArray closingTagCompletion(QByteArrayView text, qint64 caret);
