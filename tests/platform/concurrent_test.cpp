#include "platform/concurrent.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

namespace quorvane {
namespace {

// What each task saw: how often it ran and whether on the calling thread.
struct Runs {
    explicit Runs(size_t count) : times(count), here(count) {}
    std::vector<std::atomic<int>> times;
    std::vector<std::atomic<bool>> here;
};

Runs RunAll(size_t count) {
    Runs runs(count);
    QThread* const caller = QThread::currentThread();
    RunConcurrently(count, [&](size_t i) {
        ++runs.times[i];
        runs.here[i] = QThread::currentThread() == caller;
    });
    return runs;
}

TEST(RunConcurrently, RunsEveryTaskOnceBeforeItReturnsTheFirstOnTheCallingThread) {
    for (const size_t count : {0, 1, 2, 3, 64}) {
        SCOPED_TRACE(count);
        const Runs runs = RunAll(count);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(runs.times[i], 1) << "task " << i;
        }
        if (count > 0) {
            EXPECT_TRUE(runs.here[0]);
        }
    }
}

// With every thread of the pool busy, the calling thread runs the tasks itself instead of
// waiting for the pool.
TEST(RunConcurrently, ABusyPoolLeavesEveryTaskToTheCallingThread) {
    QThreadPool& pool = *QThreadPool::globalInstance();
    QSemaphore started;
    QSemaphore release;
    std::atomic<int> unreleased = 0;
    const int threads = pool.maxThreadCount();
    for (int t = 0; t < threads; ++t) {
        pool.start([&] {
            started.release();
            // Capped, so that a call that waits for the pool ends and fails the test.
            unreleased += release.tryAcquire(1, 10000) ? 0 : 1;
        });
    }
    ASSERT_TRUE(started.tryAcquire(threads, 10000));
    const Runs runs = RunAll(8);
    release.release(threads);
    pool.waitForDone();
    EXPECT_EQ(unreleased, 0) << "the call waited for the busy pool";
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(runs.times[i], 1) << "task " << i;
        EXPECT_TRUE(runs.here[i]) << "task " << i;
    }
}

} // namespace
} // namespace quorvane
