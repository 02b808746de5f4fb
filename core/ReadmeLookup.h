#pragma once

#include <QString>

#include <optional>

// The read-me document's file name.
inline constexpr char kReadmeName[] = "Readme.htm";

// The read-me that Help > "ReadMe" opens: "Readme.htm" in `currentDirectory` when that file
// exists, otherwise `installedCopy` when it exists, otherwise nothing.
std::optional<QString> findReadme(const QString& currentDirectory, const QString& installedCopy);
