#pragma once

namespace quorvane {

// Calls body(i) for every i in [0, count): first in runs of a fixed length, whose unrolled
// bodies the compiler turns into vector code at every optimisation level, then one by one.
template <typename Body> inline void ForEachInRuns(int count, Body body) {
    constexpr int kRun = 16;
    int i = 0;
    for (; i + kRun <= count; i += kRun) {
        for (int r = 0; r < kRun; ++r) {
            body(i + r);
        }
    }
    for (; i < count; ++i) {
        body(i);
    }
}

} // namespace quorvane
