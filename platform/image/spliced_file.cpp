/*
 * Presents a list of byte ranges of one open file as a single read-only device. The constructor
 * records where each part starts in the joined stream and the total size. readData finds the part
 * that holds the current position and reads onward through the parts after it.
 */
#include "platform/image/spliced_file.h"

#include "platform/file_descriptor.h"

#include <algorithm>
#include <utility>

namespace quorvane {

SplicedFile::SplicedFile(int fd, std::vector<FilePart> parts) : fd_(fd), parts_(std::move(parts)) {
    starts_.reserve(parts_.size());
    for (const FilePart& part : parts_) {
        starts_.push_back(size_);
        size_ += part.length;
    }
    open(QIODevice::ReadOnly);
}

qint64 SplicedFile::readData(char* data, qint64 maxSize) {
    int64_t at = pos();
    qint64 done = 0;
    // The part that holds the byte at `at`: the last that starts there or before.
    size_t part =
        static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin());
    for (part = part == 0 ? 0 : part - 1; part < parts_.size() && done < maxSize; ++part) {
        const int64_t within = at - starts_[part];
        const int64_t wanted = std::min<int64_t>(parts_[part].length - within, maxSize - done);
        if (wanted <= 0) {
            continue;
        }
        const size_t got = ReadAt(fd_, static_cast<off_t>(parts_[part].offset + within),
                                  data + done, static_cast<size_t>(wanted));
        done += static_cast<qint64>(got);
        at += static_cast<int64_t>(got);
        if (got < static_cast<size_t>(wanted)) {
            break; // the file ends before the part does
        }
    }
    return done;
}

} // namespace quorvane
