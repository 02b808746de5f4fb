#pragma once

#include <QString>

#include <optional>

// A place that Go to line takes: a line and, if given, a column, both counted from 1.
struct LinePlace {
    qint64 line = 1;
    qint64 column = 1;
};

// `typed` as "line" or "line:column", blanks around the numbers allowed; nothing for anything
// else, a number below 1 included.
std::optional<LinePlace> parseLinePlace(const QString& typed);
