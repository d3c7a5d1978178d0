#pragma once

// Runs what a test waits for on a thread of its own, so that a test that would hang fails within
// a bound instead of holding the suite until its timeout.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>

namespace quorvane::test {

// The result of call(), run on a thread of its own. When it has not returned within seconds (a
// busy machine takes far less; only a fault takes longer), the test program says which test
// waited for what, and ends at once as failed: a thread that hangs cannot be taken back.
template <class Call> auto WithinSeconds(int seconds, const std::string& what, Call call) {
    std::packaged_task<decltype(call())()> task(std::move(call));
    auto result = task.get_future();
    std::thread thread(std::move(task));
    if (result.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "FAILED %s.%s: %s did not end within %d s\n",
                     test ? test->test_suite_name() : "", test ? test->name() : "", what.c_str(),
                     seconds);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    thread.join();
    return result.get();
}

} // namespace quorvane::test
