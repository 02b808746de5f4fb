#pragma once

#include <QObject>

// Tells the window's thread each time this process forks: the browser engine starting its helper
// processes, a link handed to the desktop's browser. A fork leaves every page of this process's
// memory shared with the child and protected against writing, and the first write to each page
// afterwards takes a fault of its own: about 15 µs a page here, 0.2 s for the first key that
// moves the text of a 50 MB page after a far jump. Whoever holds large memory can take those
// faults ahead (prefaultForWriting) instead.
class ForkWatch : public QObject {
    Q_OBJECT

public:
    // The one watch, made on the window's thread when first asked for.
    static ForkWatch& instance();

    ~ForkWatch() override;

    // Has the kernel take the write faults of the pages under [begin, end) now, on a worker
    // thread, without changing a byte. Memory given back in the meantime is refused, or made
    // resident if it was taken again.
    static void prefaultForWriting(const char* begin, const char* end);

signals:
    // Sent on the window's thread, a moment after the fork.
    void forked();

private:
    ForkWatch();
};
