/*
 * Reads a FileIdentity out of stat fields, given or fetched by fstat, to compare two looks at one
 * file.
 */
#include "platform/image/file_identity.h"

namespace quorvane {

namespace {

int64_t Nanoseconds(const timespec& time) {
    // Seconds are widened to 64 bits first, so multiplying cannot overflow a 32-bit time_t.
    return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

} // namespace

FileIdentity IdentityOf(const struct stat& info) {
    return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                        static_cast<int64_t>(info.st_size), Nanoseconds(info.st_mtim),
                        Nanoseconds(info.st_ctim)};
}

std::optional<FileIdentity> IdentityOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return IdentityOf(info);
}

} // namespace quorvane
