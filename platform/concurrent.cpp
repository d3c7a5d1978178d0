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

// Starts up to `helpers` threads of Qt's pool on the queue, as many as it has free now: tryStart
// takes only a thread that is free, so a busy pool never holds the calling thread up. Handing a
// task to the pool allocates; should that fail, the helpers started so far work on, and the
// calling thread does what none takes.
void StartHelpers(const std::shared_ptr<TaskQueue>& queue, size_t helpers) noexcept {
    try {
        QThreadPool& pool = *QThreadPool::globalInstance();
        for (size_t i = 0; i < helpers; ++i) {
            if (!pool.tryStart([queue] { queue->Work(); })) {
                return;
            }
        }
    } catch (...) {
    }
}

} // namespace

void RunConcurrently(size_t count, const std::function<void(size_t)>& task) {
    if (count == 0) {
        return;
    }
    std::shared_ptr<TaskQueue> queue;
    try {
        queue = std::make_shared<TaskQueue>(count, task);
    } catch (...) {
        // No memory to share the tasks out: this thread runs them all.
        for (size_t i = 0; i < count; ++i) {
            task(i);
        }
        return;
    }
    queue->next = 1; // task 0 is this thread's
    StartHelpers(queue, count - 1);
    task(0);
    if (--queue->unfinished > 0) {
        queue->Work();
    }
    for (size_t left = queue->unfinished; left > 0; left = queue->unfinished) {
        queue->unfinished.wait(left);
    }
}

} // namespace quorvane
