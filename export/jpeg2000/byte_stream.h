#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvane {

// A growing block of bytes written at a movable position, for assembling a JP2 file in memory:
// box writers reserve a length, write the contents, then seek back and fill the length in.
class Jp2ByteStream {
public:
    size_t Tell() const { return position_; }
    void Seek(size_t position) { position_ = position; }
    void Skip(size_t count) { position_ += count; }

    // Writes the low count bytes of value (1 to 4), most significant first.
    void Write(uint32_t value, int count);
    void WriteBytes(const void* data, size_t count);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    // Makes room for count bytes at the position; bytes skipped over read as 0.
    uint8_t* Reserve(size_t count);

    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

} // namespace quorvane
