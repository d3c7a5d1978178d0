/*
 * Write and WriteBytes grow the vector up to the position plus the bytes written. Writing after a
 * Seek or Skip past the end zero-fills the gap, and writing before the end overwrites in place.
 */
#include "export/jpeg2000/byte_stream.h"

#include <cstring>

namespace quorvane {

uint8_t* Jp2ByteStream::Reserve(size_t count) {
    if (position_ + count > bytes_.size()) {
        bytes_.resize(position_ + count);
    }
    uint8_t* at = bytes_.data() + position_;
    position_ += count;
    return at;
}

// Stores bytes from the last one backwards, so Write(0x0102, 2) gives 01 02.
void Jp2ByteStream::Write(uint32_t value, int count) {
    uint8_t* at = Reserve(static_cast<size_t>(count));
    for (int i = count - 1; i >= 0; --i) {
        at[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

void Jp2ByteStream::WriteBytes(const void* data, size_t count) {
    if (count > 0) {
        std::memcpy(Reserve(count), data, count);
    }
}

} // namespace quorvane
