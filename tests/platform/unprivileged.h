#pragma once

#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

namespace quorvane::test {

// Root may write where the permissions say no one may, so tests of those permissions run their
// file operations in a child process as this unprivileged user when the tests run as root.
constexpr uid_t kUnprivilegedId = 65534;

// The exit code of a child that could not give up root.
constexpr int kCannotDropRoot = 99;

inline bool RunningAsRoot() {
    return ::geteuid() == 0;
}

// Gives path (not what a link points to) to the user the file operations run as: the
// unprivileged user under root, otherwise the caller, who owns it already. False on failure.
[[nodiscard]] inline bool GiveToTestUser(const std::filesystem::path& path) {
    return !RunningAsRoot() || ::lchown(path.c_str(), kUnprivilegedId, kUnprivilegedId) == 0;
}

// In a child process: becomes the unprivileged user when running as root, with no supplementary
// groups; exits with kCannotDropRoot when that fails.
inline void DropRootInChild() {
    if (RunningAsRoot() && (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 ||
                            ::setuid(kUnprivilegedId) != 0)) {
        std::_Exit(kCannotDropRoot);
    }
}

} // namespace quorvane::test
