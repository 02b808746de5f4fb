#pragma once

// Small helpers for tests that read and write files and expect failures.

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

// The bytes of the file at `path`, or "<missing>" when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
inline QByteArray fileBytes(const QByteArray& path) {
    return fileBytes(QFile::decodeName(path));
}

// Writes `bytes` as the whole file at `path`.
inline void putFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}
inline void putFile(const QByteArray& path, const QByteArray& bytes) {
    putFile(QFile::decodeName(path), bytes);
}

// The message of the `Failure` that `action` throws, or "<none>" when it throws none.
template <typename Failure, typename Action> QByteArray failureOf(Action action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.message();
    }
    return "<none>";
}
