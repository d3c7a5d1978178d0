#include "bounded_wait.h"
#include "platform/concurrent.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <thread>
#include <vector>

// The allocations of this test program, through operator new, that fail on purpose: counted down
// on each thread of its own, the allocation that takes the count to 0 raises bad_alloc. 0 for
// none.
thread_local int allocationsBeforeFailure = 0;

void* operator new(std::size_t size) {
    if (allocationsBeforeFailure > 0 && --allocationsBeforeFailure == 0) {
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace quorvane {
namespace {

// The longest a test waits for a call to return or for a task to start. A busy machine takes far
// less; only a fault takes longer.
constexpr int kCapMs = 10000;

// Runs call on a thread of its own, for kCapMs at most (test::WithinSeconds).
void WithinCap(const std::function<void()>& call) {
    test::WithinSeconds(kCapMs / 1000, "RunConcurrently", call);
}

// What each task saw: how often it ran and whether on the calling thread.
struct Runs {
    explicit Runs(size_t count) : times(count), here(count) {}
    std::vector<std::atomic<int>> times;
    std::vector<std::atomic<bool>> here;
};

// Runs count tasks that record their runs, from a calling thread of their own.
Runs RunAll(size_t count) {
    Runs runs(count);
    WithinCap([&] {
        const std::thread::id caller = std::this_thread::get_id();
        RunConcurrently(count, [&](size_t i) {
            ++runs.times[i];
            runs.here[i] = std::this_thread::get_id() == caller;
        });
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

// Tasks on pool threads that take a while: each works until the call has returned or 300 ms have
// passed, whichever comes first, so a call that returns before its tasks are done is caught
// however busy the machine is, while a call that waits costs 300 ms. The first task holds the
// calling thread until another has started, so that the pool takes some of the others.
TEST(RunConcurrently, ReturnsOnlyOnceTheTasksOnPoolThreadsHaveFinished) {
    for (const size_t count : {2, 8}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> times(count);
        std::atomic<bool> returned = false;
        std::atomic<int> onPool = 0;
        std::atomic<int> finishedAfterReturn = 0;
        std::atomic<bool> otherStartedInTime = true;
        QSemaphore started;
        QSemaphore finished;
        WithinCap([&] {
            const std::thread::id caller = std::this_thread::get_id();
            RunConcurrently(count, [&](size_t i) {
                ++times[i];
                if (i == 0) {
                    otherStartedInTime = started.tryAcquire(1, kCapMs);
                    return;
                }
                started.release();
                if (std::this_thread::get_id() == caller) {
                    finished.release(); // the call cannot return while its own thread works
                    return;
                }
                ++onPool;
                const QDeadlineTimer working(300);
                while (!returned && !working.hasExpired()) {
                    QThread::msleep(1);
                }
                finishedAfterReturn += returned ? 1 : 0;
                finished.release();
            });
            returned = true;
        });
        // A call that returned early leaves its tasks running: they must end before this test.
        ASSERT_TRUE(finished.tryAcquire(static_cast<int>(count) - 1, kCapMs));
        EXPECT_TRUE(otherStartedInTime) << "no other task started while the first ran";
        EXPECT_GT(onPool, 0) << "no task ran on a pool thread";
        EXPECT_EQ(finishedAfterReturn, 0) << "tasks still ran after the call had returned";
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(times[i], 1) << "task " << i;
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
            unreleased += release.tryAcquire(1, kCapMs) ? 0 : 1;
        });
    }
    ASSERT_TRUE(started.tryAcquire(threads, kCapMs));
    const Runs runs = RunAll(8);
    release.release(threads);
    pool.waitForDone();
    EXPECT_EQ(unreleased, 0) << "the call waited for the busy pool";
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(runs.times[i], 1) << "task " << i;
        EXPECT_TRUE(runs.here[i]) << "task " << i;
    }
}

// RunConcurrently allocates on the calling thread while it hands tasks to the pool. When its k-th
// allocation there fails, the helpers started before it work on, the calling thread does what
// none takes, and the call returns once every task has run, raising nothing: no task runs after
// it has returned, on a function the caller has let go of. Tasks on pool threads work until the
// call has returned or 300 ms have passed, so that a call that returns early leaves some of
// them running.
TEST(RunConcurrently, AnAllocationThatFailsWhileTasksAreHandedOutCostsNoTask) {
    constexpr size_t kCount = 8;
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(testing::Message() << "allocation " << k << " fails");
        std::vector<std::atomic<int>> times(kCount);
        std::atomic<bool> returned = false;
        std::atomic<int> afterReturn = 0;
        bool raised = false;
        std::thread::id caller;
        const std::function<void(size_t)> task = [&](size_t i) {
            afterReturn += returned ? 1 : 0;
            ++times[i];
            if (std::this_thread::get_id() != caller) {
                const QDeadlineTimer working(300);
                while (!returned && !working.hasExpired()) {
                    QThread::msleep(1);
                }
            }
        };
        WithinCap([&] {
            caller = std::this_thread::get_id();
            allocationsBeforeFailure = k;
            try {
                RunConcurrently(kCount, task);
            } catch (const std::bad_alloc&) {
                raised = true;
            }
            allocationsBeforeFailure = 0;
            returned = true;
        });
        // A call that returned early leaves its tasks running: they must end before this test.
        QThreadPool::globalInstance()->waitForDone(kCapMs);
        EXPECT_FALSE(raised);
        EXPECT_EQ(afterReturn, 0) << "tasks ran after the call had returned";
        for (size_t i = 0; i < kCount; ++i) {
            EXPECT_EQ(times[i], 1) << "task " << i;
        }
    }
}

} // namespace
} // namespace quorvane
