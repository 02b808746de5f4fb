#pragma once

// Small helpers for tests that read and write files and expect failures.

#include "Failures.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// The whole text that the failure report shows for the `Failure` that `action` throws, its
// reason on the second line, or "<none>" when it throws none.
template <typename Failure, typename Action> QByteArray reportOf(Action action) {
    try {
        action();
    } catch (const Failure& failure) {
        return reportText(failure);
    }
    return "<none>";
}

// Limits the size of any file this process writes, so that a write stops short as on a full
// disk; restores the limit when it leaves scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int);
};

// A Unix socket listening at `path` while in scope.
class ListeningSocket {
public:
    explicit ListeningSocket(const QByteArray& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(path.size()) < sizeof address.sun_path) {
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
            m_bound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                      ::listen(m_fd, 1) == 0;
        }
    }
    ~ListeningSocket() { ::close(m_fd); }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    bool isBound() const { return m_bound; }

private:
    int m_fd;
    bool m_bound = false;
};
