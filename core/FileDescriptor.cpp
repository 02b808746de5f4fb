#include "FileDescriptor.h"

#include "Failures.h"

#include <cerrno>
#include <unistd.h>

Descriptor::~Descriptor() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

void writeAll(int fd, QByteArrayView text) {
    const char* next = text.data();
    qint64 left = text.size();
    while (left > 0) {
        const ssize_t count = ::write(fd, next, size_t(left));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw EWriteError();
        next += count;
        left -= count;
    }
}
