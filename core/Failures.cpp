/*
 * Words the failures that commands throw and lays them out as report text. A Failure carries its
 * message and reason separately and without added punctuation; the full stops and the line break
 * between the two come only in reportText.
 */
#include "Failures.h"

#include <QLocale>

#include <cstring>

namespace {

// A count of bytes as the reports write it: digits grouped in threes.
QByteArray byteCount(qint64 bytes) {
    // For example "1 byte" and "1,234,567 bytes", whatever the user's locale.
    return QLocale(QLocale::English).toString(bytes).toUtf8() + (bytes == 1 ? " byte" : " bytes");
}

} // namespace

QByteArray systemReason(int error) {
    // The description that glibc keeps untranslated, unlike strerror's under a user's locale.
    if (const char* const description = ::strerrordesc_np(error))
        return description;
    return "Unknown error " + QByteArray::number(error);
}

EInvalidOperation textExceedsCapacity(qint64 size, qint64 capacity) {
    return EInvalidOperation("Text exceeds memo capacity", "The text is " + byteCount(size) +
                                                               "; the editor holds at most " +
                                                               byteCount(capacity));
}

EInvalidOperation textExceedsMemory(qint64 size) {
    return EInvalidOperation("Text exceeds memo capacity",
                             size < 0 ? QByteArray("Memory ran out for the text")
                                      : "Memory ran out for the text of " + byteCount(size));
}

QByteArray currentFailureReason() {
    try {
        // Rethrows the exception being handled to learn its type; with none being handled, this
        // would end the program through std::terminate.
        throw;
    } catch (const Failure& failure) {
        return failure.reason();
    } catch (...) {
        return {};
    }
}

QByteArray reportText(const QByteArray& message) {
    // The cast keeps the bytes of a non-ASCII last letter above '.', where a signed char would
    // make them negative.
    if (!message.isEmpty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

QByteArray reportText(const Failure& failure) {
    if (failure.reason().isEmpty())
        return reportText(failure.message());
    return reportText(failure.message()) + '\n' + reportText(failure.reason());
}
