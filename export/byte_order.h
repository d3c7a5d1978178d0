#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace quorvane {

// The value in little-endian byte order: unchanged on a little-endian host.
constexpr uint16_t HostToLE16(uint16_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        return value;
    } else {
        return static_cast<uint16_t>((value >> 8) | (value << 8));
    }
}

constexpr uint32_t HostToLE32(uint32_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        return value;
    } else {
        return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) |
               (value << 24);
    }
}

// Stores value at p, most significant byte first.
inline void PutBigEndian16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

inline void PutBigEndian32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

} // namespace quorvane
