/*
 * Reads the place typed into Go to line by splitting it at the colon and taking each part as a
 * whole number.
 */
#include "LinePlace.h"

#include <QStringList>

namespace {

std::optional<qint64> positiveNumber(const QString& text) {
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok || number < 1)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<LinePlace> parseLinePlace(const QString& typed) {
    const QStringList parts = typed.split(QLatin1Char(':'));
    if (parts.size() > 2)
        return std::nullopt;
    // split() gives at least one part, even for empty text. "12:" fails at its empty second part.
    const std::optional<qint64> line = positiveNumber(parts[0]);
    if (!line)
        return std::nullopt;
    LinePlace place{*line, 1};
    if (parts.size() == 2) {
        const std::optional<qint64> column = positiveNumber(parts[1]);
        if (!column)
            return std::nullopt;
        place.column = *column;
    }
    return place;
}
