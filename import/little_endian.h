/*
 * Builds unsigned, signed and float values from little-endian bytes by shifting each byte into
 * place, so the result does not depend on the host's byte order.
 */
#pragma once

#include <bit>
#include <cstdint>

namespace quorvane {

// Little-endian values from bytes, right on any host.

inline uint16_t LoadU16LE(const uint8_t* p) {
    // Example: bytes 0x34, 0x12 give 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t LoadU32LE(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline int16_t LoadI16LE(const uint8_t* p) {
    // The signed value keeps the unsigned bits: bytes 0xFF, 0xFF give -1.
    return static_cast<int16_t>(LoadU16LE(p));
}

inline int32_t LoadI32LE(const uint8_t* p) {
    return static_cast<int32_t>(LoadU32LE(p));
}

inline float LoadF32LE(const uint8_t* p) {
    return std::bit_cast<float>(LoadU32LE(p));
}

} // namespace quorvane
