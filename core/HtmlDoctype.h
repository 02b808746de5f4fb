#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Inside the HTML parser: the document's mode as the HTML standard derives it from the doctype.
namespace html {

enum class DocumentMode { NoQuirks, LimitedQuirks, Quirks };

struct Doctype {
    bool present = false;
    QByteArray name;
    QByteArray publicId;
    QByteArray systemId;
    bool hasPublicId = false;
    bool hasSystemId = false;
};

DocumentMode documentMode(const Doctype& doctype);

// Whether the doctype is one the standard takes without a parse error: <!DOCTYPE html>, or
// <!DOCTYPE html SYSTEM "about:legacy-compat">.
bool isModernDoctype(const Doctype& doctype);

// Where the name of the text's doctype begins, or -1 when the text does not open with one.
qint64 doctypeNameOffset(QByteArrayView text);

} // namespace html
