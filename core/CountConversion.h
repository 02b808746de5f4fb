#pragma once

#include <QByteArray>

// The most groups one list or table command inserts. A larger count would keep the program
// busy for minutes and fill memory, so it is refused.
constexpr qint32 kMaxCount = 10000;

// Converts the text of a count: leading blanks, then either an optional sign and decimal
// digits within the signed 32-bit range, or a hexadecimal prefix ("$", "x", "X", "0x", "0X")
// and up to 32 bits of hexadecimal digits taken as two's complement; nothing may follow.
// Throws EConvertError "'<text>' is not a valid integer value" otherwise.
qint32 convertCount(const QByteArray& text);

// The count of groups to insert: convertCount's value, refused with EConvertError when it is
// larger than kMaxCount.
qint32 convertBoundedCount(const QByteArray& text);
