/*
 * Serves a file's bytes from one 64 KiB block read with pread: Hold reads a fresh block starting
 * at any offset outside the one held, and At, Read and Find copy or search within it, so a forward
 * walk reads each block once.
 */
#include "platform/image/buffered_file.h"

#include "platform/file_descriptor.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

namespace {

constexpr size_t kBlockBytes = 64 * 1024;

} // namespace

BufferedFile::BufferedFile(int fd, int64_t size) : fd_(fd), size_(size), buffer_(kBlockBytes) {}

bool BufferedFile::Hold(int64_t offset) {
    if (offset < 0 || offset >= size_) {
        return false;
    }
    // A byte already held needs no read; a step backwards rereads the block from there.
    if (offset >= start_ && offset < start_ + static_cast<int64_t>(held_)) {
        return true;
    }
    start_ = offset;
    held_ = ReadAt(fd_, static_cast<off_t>(offset), buffer_.data(), buffer_.size());
    return held_ > 0;
}

int BufferedFile::At(int64_t offset) {
    return Hold(offset) ? buffer_[static_cast<size_t>(offset - start_)] : -1;
}

bool BufferedFile::Read(int64_t offset, void* out, size_t count) {
    auto* to = static_cast<uint8_t*>(out);
    while (count > 0) {
        if (!Hold(offset)) {
            return false;
        }
        const size_t from = static_cast<size_t>(offset - start_);
        // Copies what this block holds, then the loop holds the next.
        const size_t n = std::min(count, held_ - from);
        std::memcpy(to, buffer_.data() + from, n);
        to += n;
        offset += static_cast<int64_t>(n);
        count -= n;
    }
    return true;
}

int64_t BufferedFile::Find(int64_t offset, uint8_t value) {
    while (Hold(offset)) {
        const size_t from = static_cast<size_t>(offset - start_);
        const void* found = std::memchr(buffer_.data() + from, value, held_ - from);
        if (found) {
            return start_ + (static_cast<const uint8_t*>(found) - buffer_.data());
        }
        // Not found here: continue from the first byte past this block.
        offset = start_ + static_cast<int64_t>(held_);
    }
    return -1;
}

} // namespace quorvane
