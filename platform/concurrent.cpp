#include "platform/concurrent.h"

#include <QThreadPool>
#include <atomic>
#include <memory>

namespace quorvane {

namespace {

// What the calling thread shares with the pool's threads. A thread that comes too late to take a
// task touches nothing but this, which it holds, so the call need not wait for it: waking a
// thread can take longer than a short task.
struct TaskQueue {
    explicit TaskQueue(size_t count, const std::function<void(size_t)>& task)
        : count(count), unfinished(count), task(task) {}

    // Runs tasks until none is left to take.
    void Work() {
        for (size_t i = next++; i < count; i = next++) {
            task(i);
            if (--unfinished == 0) {
                unfinished.notify_all();
            }
        }
    }

    const size_t count;
    std::atomic<size_t> next = 0;
    std::atomic<size_t> unfinished;
    const std::function<void(size_t)>& task; // called only while the call waits
};

} // namespace

void RunConcurrently(size_t count, const std::function<void(size_t)>& task) {
    if (count == 0) {
        return;
    }
    const auto queue = std::make_shared<TaskQueue>(count, task);
    queue->next = 1; // task 0 is this thread's
    // tryStart takes only a thread that is free now, so a busy pool never holds this one up.
    QThreadPool& pool = *QThreadPool::globalInstance();
    for (size_t helpers = 1; helpers < count; ++helpers) {
        if (!pool.tryStart([queue] { queue->Work(); })) {
            break;
        }
    }
    task(0);
    if (--queue->unfinished > 0) {
        queue->Work();
    }
    for (size_t left = queue->unfinished; left > 0; left = queue->unfinished) {
        queue->unfinished.wait(left);
    }
}

} // namespace quorvane
