#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvane {

// An open file read through a buffer of its own, for walks over a file's structure that take a
// few bytes at a time, mostly forward: a walk from start to end reads each byte of the file once,
// a block at a time, whatever the steps it takes. The file's position is not used.
class BufferedFile {
public:
    // The file open as fd (not owned), of size bytes.
    BufferedFile(int fd, int64_t size);

    int64_t Size() const { return size_; }

    // The byte at offset, or -1 past the end.
    int At(int64_t offset);
    // Whether count bytes at offset were read into out (false where the file ends before them).
    bool Read(int64_t offset, void* out, size_t count);
    // The offset of the first byte equal to value at or after offset, or -1 when there is none.
    int64_t Find(int64_t offset, uint8_t value);

private:
    // Whether the buffer holds the byte at offset, after reading a block from there if need be.
    bool Hold(int64_t offset);

    const int fd_;
    const int64_t size_;
    std::vector<uint8_t> buffer_;
    int64_t start_ = 0; // the offset of the buffer's first byte
    size_t held_ = 0;   // bytes the buffer holds
};

} // namespace quorvane
