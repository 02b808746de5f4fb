#include "ScriptAddress.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

bool startsWithNoCase(QByteArrayView text, qint64 at, QByteArrayView word) {
    return at + word.size() <= text.size() &&
           text.sliced(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// The named character references that spell a character of a script address.
struct NamedReference {
    std::string_view name;
    char character;
};
constexpr NamedReference kAddressReferences[] = {{"colon", ':'}, {"tab", '\t'}, {"newline", '\n'}};

// The value of a decimal or hexadecimal digit.
quint32 digitValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// `value` with its numeric character references, and the named ones that could spell a script
// address, decoded as a browser decodes them in an attribute; others are left as written.
QByteArray decodedForAddress(QByteArrayView value) {
    QByteArray plain;
    for (qint64 i = 0; i < value.size(); ++i) {
        if (value[i] != '&') {
            plain += value[i];
            continue;
        }
        qint64 j = i + 1;
        if (j < value.size() && value[j] == '#') {
            const bool hex = j + 1 < value.size() && (value[j + 1] == 'x' || value[j + 1] == 'X');
            j += hex ? 2 : 1;
            const qint64 digits = j;
            quint32 code = 0;
            while (j < value.size() && (hex ? isxdigit(static_cast<unsigned char>(value[j]))
                                            : isdigit(static_cast<unsigned char>(value[j])))) {
                code = std::min<quint32>(code * (hex ? 16 : 10) + digitValue(value[j]), 0x110000);
                ++j;
            }
            if (j > digits) {
                // Only the ASCII a script address is spelt with matters here.
                plain += code < 0x80 ? static_cast<char>(code) : '?';
                i = (j < value.size() && value[j] == ';') ? j : j - 1;
                continue;
            }
        } else {
            bool decoded = false;
            for (const NamedReference& reference : kAddressReferences) {
                const qint64 size = static_cast<qint64>(reference.name.size());
                if (startsWithNoCase(value, j, QByteArrayView(reference.name.data(), size)) &&
                    j + size < value.size() && value[j + size] == ';') {
                    plain += reference.character;
                    i = j + size;
                    decoded = true;
                    break;
                }
            }
            if (decoded)
                continue;
        }
        plain += '&';
    }
    return plain;
}

} // namespace

bool isScriptAddress(QByteArrayView value) {
    QByteArray plain;
    for (const char c : decodedForAddress(value))
        if (static_cast<unsigned char>(c) > ' ')
            plain += c;
    return plain.toLower().contains("script:");
}
