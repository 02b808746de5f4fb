// Fuzzes the recovery copy's reader two ways. Any bytes read as a copy never crash it, and a copy
// without its magic is foreign. A copy written from the input, taken as a text and a run of
// edits, reads back as the text with the edits made one at a time in a reference; cut short at
// any byte, it reads back as the text as of one of its whole records, never anything else.

#include "RecoveryFormat.h"

#include <QByteArrayList>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool holds, const char* what, const QByteArray& input) {
    if (!holds) {
        std::fprintf(stderr, "%s for the input '%s'\n", what,
                     input.toPercentEncoding().constData());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const recovery::Content anything = recovery::read(input);
    check(input.startsWith(recovery::kMagic) || anything.state == recovery::Content::State::Foreign,
          "reads a copy without its magic", input);

    // The first byte: the text's length; then edits of three bytes (place, count removed, count
    // inserted), each followed by the bytes it inserts.
    if (input.isEmpty())
        return 0;
    qsizetype at = 1;
    QByteArray text = input.mid(at, quint8(input[0]));
    at += text.size();
    QByteArray copy = recovery::kMagic.toByteArray() + recovery::pathRecord("page.htm") +
                      recovery::textRecord(text);
    QList<qsizetype> wholeAt{copy.size()};
    QByteArrayList texts{text};
    while (at + 3 <= input.size()) {
        const qsizetype position = quint8(input[at]) % (text.size() + 1);
        const qsizetype removed = quint8(input[at + 1]) % (text.size() - position + 1);
        const QByteArray inserted = input.mid(at + 3, quint8(input[at + 2]) % 16);
        at += 3 + inserted.size();
        text.replace(position, removed, inserted);
        copy += recovery::editRecord(position, removed, inserted);
        wholeAt.append(copy.size());
        texts.append(text);
    }
    const recovery::Content whole = recovery::read(copy);
    check(whole.state == recovery::Content::State::Whole && whole.text == text &&
              whole.path == "page.htm",
          "reads back other than the reference", input);
    for (qsizetype cut = wholeAt.first(); cut < copy.size(); ++cut) {
        const recovery::Content part = recovery::read(copy.left(cut));
        qsizetype records = 0;
        while (records + 1 < wholeAt.size() && wholeAt[records + 1] <= cut)
            ++records;
        check(part.hasText() && part.text == texts[records],
              "reads a cut copy as other than its last whole record", input);
    }
    return 0;
}
