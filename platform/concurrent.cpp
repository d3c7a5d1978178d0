#include "platform/concurrent.h"

#include <QSemaphore>
#include <QThreadPool>
#include <atomic>

namespace quorvane {

void RunConcurrently(size_t count, const std::function<void(size_t)>& task) {
    if (count == 0) {
        return;
    }
    std::atomic<size_t> next = 1;
    const auto work = [&] {
        for (size_t i = next++; i < count; i = next++) {
            task(i);
        }
    };
    // tryStart takes only a thread that is free now, so a busy pool never holds this one up.
    QSemaphore finished;
    int started = 0;
    QThreadPool& pool = *QThreadPool::globalInstance();
    while (static_cast<size_t>(started) + 1 < count && pool.tryStart([&] {
        work();
        finished.release();
    })) {
        ++started;
    }
    task(0);
    work();
    finished.acquire(started);
}

} // namespace quorvane
