#pragma once

// How much memory a piece of work takes at its peak, measured in a child process so that what
// the test process took before does not count.

#include <cstdlib>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane::test {

// The kB value of a line of /proc/self/status ("VmRSS", "VmHWM").
inline long StatusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::atol(line.c_str() + key.size() + 1);
        }
    }
    return -1;
}

// How far the resident memory of a child process grows at most while it runs work, in KiB; an
// exception ends the work as well. -1 when the child did not report. The memory that the process
// had freed before is given back to the system first: work that reused it would not show.
// Linux's peak of resident memory (VmHWM) is reset then, through /proc/self/clear_refs.
inline long PeakGrowthKiB(const std::function<void()>& work) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::malloc_trim(0);
        // The peak starts at the memory the process holds now, not at what it held at the fork.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusKiB("VmRSS");
        try {
            work();
        } catch (...) {
        }
        const long growth = StatusKiB("VmHWM") - before;
        const bool sent = ::write(channel[1], &growth, sizeof growth) == sizeof growth;
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    long growth = -1;
    if (::read(channel[0], &growth, sizeof growth) != sizeof growth) {
        growth = -1;
    }
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return growth;
}

} // namespace quorvane::test
