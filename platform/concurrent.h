#pragma once

#include <cstddef>
#include <functional>

namespace quorvane {

// Runs task(0) to task(count - 1), each once, and returns when all have run. Task 0 runs on the
// calling thread, which then helps with the rest; the others run there too or on threads of Qt's
// global thread pool, as many as it has free at the call (none when count is below 2). So the
// longest task is best given first. task must not raise, and the call raises nothing of its
// own: what it cannot hand to the pool (the pool busy, or memory short) runs on the calling
// thread.
void RunConcurrently(size_t count, const std::function<void(size_t)>& task);

} // namespace quorvane
