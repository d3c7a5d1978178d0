#pragma once

#include <cstdint>

namespace quorvane {

// Run-length packing of one 8-bit channel for the 32-bit image elements of an .icns file.
//
// A packed channel is a sequence of packets: a code byte c below 0x80 is followed by c + 1
// values copied as they stand; a code byte of 0x80 or more is followed by one value repeated
// c - 125 times (3 to 130). The packets chosen are fixed byte for byte: a run of three or more
// equal values at the start of a packet always wins, and a literal stretch stops one value
// before a group of four equal values and never takes in the channel's last value.

// The most bytes PackIcnsChannel writes for count values.
constexpr uint32_t IcnsPackedBound(uint32_t count) {
    return count <= 1 ? 2 * count : count + (count - 1 + 127) / 128 + 1;
}

// Packs the count values at source into dest, which holds at least IcnsPackedBound(count)
// bytes, and returns the number of bytes written.
uint32_t PackIcnsChannel(const uint8_t* source, uint8_t* dest, uint32_t count);

// The number of consecutive values equal to the first at p (1 to count), each value being
// size bytes wide.
int32_t CountRepeatRun(const uint8_t* p, int size, int32_t count);

// The length of the literal stretch that starts at p: one less than the index of the first of
// four equal values (-1 when p starts with them), otherwise count - 1; 1 when count is 1.
int32_t CountLiteralRun(const uint8_t* p, int size, int32_t count);

// The value of the size bytes at p, most significant first.
uint32_t GetBigEndianValue(const uint8_t* p, int size);

} // namespace quorvane
