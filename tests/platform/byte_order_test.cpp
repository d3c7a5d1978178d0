/*
 * Checks the little- and big-endian load and store helpers against fixed byte patterns, so each
 * result holds whatever byte order the host itself uses.
 */
#include "platform/byte_order.h"

#include <cstring>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(ByteOrder, ReadsFieldsInTheirOwnOrderOnAnyHost) {
    // The last four bytes, read little-endian, are 0x3F800000, the IEEE 754 single-precision
    // pattern for 1.0.
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x84, 0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(LoadU16LE(bytes), 0x0201u);
    EXPECT_EQ(LoadU32LE(bytes), 0x84030201u);
    // 0x8403 has its top bit set, so the signed read must come out negative.
    EXPECT_EQ(LoadI16LE(bytes + 2), static_cast<int16_t>(0x8403));
    EXPECT_EQ(LoadI32LE(bytes), static_cast<int32_t>(0x84030201u));
    EXPECT_EQ(LoadF32LE(bytes + 4), 1.0f);
    EXPECT_EQ(LoadU16BE(bytes + 2), 0x0384u);
}

TEST(ByteOrder, WritesFieldsInTheirOwnOrderOnAnyHost) {
    uint8_t big[4];
    PutBigEndian32(big, 0x12345678u);
    EXPECT_EQ(std::memcmp(big, "\x12\x34\x56\x78", 4), 0);

    // Copying the converted values byte by byte shows their order in memory: the low byte first.
    const uint32_t value32 = HostToLE32(0x12345678u);
    const uint16_t value16 = HostToLE16(0x1234u);
    uint8_t little[6];
    std::memcpy(little, &value32, 4);
    std::memcpy(little + 4, &value16, 2);
    EXPECT_EQ(std::memcmp(little, "\x78\x56\x34\x12\x34\x12", 6), 0);
}

} // namespace
} // namespace quorvane
