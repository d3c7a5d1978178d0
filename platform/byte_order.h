#pragma once

#include <QtEndian>
#include <bit>
#include <cstdint>

namespace quorvane {

// Fields of file formats in a fixed byte order, read from and written to bytes, right on any
// host. Qt's endian helpers do the work; these names say which order a format uses.

// The value in little-endian byte order: unchanged on a little-endian host.
constexpr uint16_t HostToLE16(uint16_t value) {
    return qToLittleEndian(value);
}
constexpr uint32_t HostToLE32(uint32_t value) {
    return qToLittleEndian(value);
}

// Little-endian values at p.
inline uint16_t LoadU16LE(const uint8_t* p) {
    return qFromLittleEndian<uint16_t>(p);
}
inline uint32_t LoadU32LE(const uint8_t* p) {
    return qFromLittleEndian<uint32_t>(p);
}
inline uint64_t LoadU64LE(const uint8_t* p) {
    return qFromLittleEndian<uint64_t>(p);
}
inline int16_t LoadI16LE(const uint8_t* p) {
    return static_cast<int16_t>(LoadU16LE(p));
}
inline int32_t LoadI32LE(const uint8_t* p) {
    return static_cast<int32_t>(LoadU32LE(p));
}
inline float LoadF32LE(const uint8_t* p) {
    return std::bit_cast<float>(LoadU32LE(p));
}

// Big-endian values at p, most significant byte first.
inline uint16_t LoadU16BE(const uint8_t* p) {
    return qFromBigEndian<uint16_t>(p);
}
inline uint32_t LoadU32BE(const uint8_t* p) {
    return qFromBigEndian<uint32_t>(p);
}

// Stores value at p, least significant byte first.
inline void PutLittleEndian32(uint8_t* p, uint32_t value) {
    qToLittleEndian(value, p);
}

// Stores value at p, most significant byte first.
inline void PutBigEndian32(uint8_t* p, uint32_t value) {
    qToBigEndian(value, p);
}

} // namespace quorvane
