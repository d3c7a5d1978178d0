#pragma once

#include <cstdint>
#include <optional>
#include <sys/stat.h>

namespace quorvane {

// What tells an open file apart from every other, and from itself once changed: the device and
// inode that name it, and its size and times of change. Two paths of one file (links, or names
// that lead to it through links) give the same device and inode; a write to the file changes
// its change time at least, a replacement its inode.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t bytes = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file fstat or stat told of.
FileIdentity IdentityOf(const struct stat& info);
// The identity of the file open as fd, or nothing when fstat fails.
std::optional<FileIdentity> IdentityOf(int fd);

} // namespace quorvane
