#pragma once

// Fields of the file formats the texture tests write byte by byte, put at the end of a file's
// bytes in either byte order.

#include <cstdint>
#include <string>

namespace quorvane::test {

// Puts the low size bytes of value at the end of bytes: most significant first when bigEndian,
// else least significant first.
inline void PutValue(std::string& bytes, uint64_t value, int size, bool bigEndian) {
    for (int i = 0; i < size; ++i) {
        const int shift = 8 * (bigEndian ? size - 1 - i : i);
        bytes += static_cast<char>(value >> shift & 0xFF);
    }
}

inline void PutU16BE(std::string& bytes, uint32_t value) {
    PutValue(bytes, value, 2, true);
}
inline void PutU32BE(std::string& bytes, uint32_t value) {
    PutValue(bytes, value, 4, true);
}
inline void PutU16LE(std::string& bytes, uint32_t value) {
    PutValue(bytes, value, 2, false);
}
inline void PutU32LE(std::string& bytes, uint32_t value) {
    PutValue(bytes, value, 4, false);
}

} // namespace quorvane::test
