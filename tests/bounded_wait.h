#pragma once

// Runs what a test waits for on a thread of its own, so that a test that would hang fails within
// a bound instead.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <utility>

namespace quorvane::test {

// The result of call(), run on a thread of its own; when it has not returned within seconds, the
// test program says so and ends at once, failed, as a thread cannot be stopped from outside.
template <class Call> auto WithinSeconds(int seconds, const std::string& what, Call call) {
    std::packaged_task<decltype(call())()> task(std::move(call));
    auto result = task.get_future();
    std::thread thread(std::move(task));
    if (result.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "FAILED: %s did not end within %d s\n", what.c_str(), seconds);
        std::fflush(stderr);
        std::_Exit(1);
    }
    thread.join();
    return result.get();
}

} // namespace quorvane::test
