#pragma once

#include <QByteArrayView>

// Whether an attribute's value, as written, is an address that names a script scheme once its
// character references are decoded as a browser decodes them; a browser ignores blanks and
// control characters in it.
bool isScriptAddress(QByteArrayView value);
