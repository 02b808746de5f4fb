#include "ForkWatch.h"

#include <QThreadPool>

#include <atomic>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::atomic<ForkWatch*> watch{nullptr};
pid_t watchedProcess = 0;

// Runs in the parent, on the thread that forked, once the fork is done. A child that forks in
// turn (QProcess::startDetached forks twice) runs it too, with one thread and possibly a lock
// that another thread held at the first fork: it posts nothing.
void afterForkInParent() {
    if (getpid() != watchedProcess)
        return;
    if (ForkWatch* const to = watch.load())
        QMetaObject::invokeMethod(to, &ForkWatch::forked, Qt::QueuedConnection);
}

} // namespace

ForkWatch::ForkWatch() {
    watchedProcess = getpid();
    watch.store(this);
    pthread_atfork(nullptr, afterForkInParent, nullptr);
}

ForkWatch::~ForkWatch() {
    watch.store(nullptr);
}

ForkWatch& ForkWatch::instance() {
    static ForkWatch one;
    return one;
}

void ForkWatch::prefaultForWriting(const char* begin, const char* end) {
    if (begin >= end)
        return;
    // Whole pages: a neighbour's bytes on the first and last page are left as they are too.
    const auto page = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
    const quintptr first = reinterpret_cast<quintptr>(begin) & ~(page - 1);
    const auto length = static_cast<size_t>(reinterpret_cast<quintptr>(end) - first);
    QThreadPool::globalInstance()->start([first, length] {
        // A kernel older than 5.14 refuses the advice; the faults then come with the writes.
        madvise(reinterpret_cast<void*>(first), length, MADV_POPULATE_WRITE);
    });
}
