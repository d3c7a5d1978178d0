#include "platform/image/file_holes.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace quorvane {

int64_t DataBytes(int fd, int64_t end) {
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    int64_t data = 0;
    int64_t at = 0;
    for (int runs = 0; at < end && runs < kMaxDataRuns; ++runs) {
        const off_t start = ::lseek(fd, static_cast<off_t>(at), SEEK_DATA);
        if (start < 0) {
            // ENXIO: no data from there on. Anything else: the file system tells no holes.
            if (errno != ENXIO) {
                data += end - at;
            }
            break;
        }
        if (start >= end) {
            break;
        }
        const off_t stop = ::lseek(fd, start, SEEK_HOLE);
        const int64_t runEnd = stop < 0 ? end : std::min<int64_t>(stop, end);
        data += runEnd - start;
        at = runEnd;
    }
    if (position >= 0) {
        ::lseek(fd, position, SEEK_SET);
    }
    return data;
}

int64_t DataBytes(int fd, const struct stat& info, int64_t end) {
    // st_blocks counts 512-byte units, whatever the file system's block size.
    if (info.st_blocks >= 0 && info.st_blocks * 512 >= info.st_size) {
        return std::max<int64_t>(end, 0);
    }
    return DataBytes(fd, end);
}

} // namespace quorvane
