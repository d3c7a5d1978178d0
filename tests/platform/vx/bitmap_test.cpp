/*
 * Checks that TvxBitmap keeps its pixels as premultiplied red, green, blue, alpha bytes after
 * Clear. It also checks that SetSize keeps the pixels when the size is unchanged but gives zeroed
 * pixels for a new size.
 */
#include "platform/vx/bitmap.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(TvxBitmap, ClearPremultipliesTheColour) {
    const struct {
        TAlphaColor color;
        uint8_t r, g, b, a;
    } cases[] = {
        {0xFFEE6F8C, 0xEE, 0x6F, 0x8C, 0xFF}, // opaque: as it is, red first
        {0x80FF8040, 128, 64, 32, 128},       // 255, 128, 64 times 128 / 255
        {0x00FFFFFF, 0, 0, 0, 0},             // transparent white is all zero
        {0x00000000, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TvxBitmap bitmap(3, 2);
        bitmap.Clear(c.color);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                // Each pixel is four bytes, so pixel x of a row starts at byte 4x.
                const uint8_t* p = bitmap.ScanLine(y) + 4 * x;
                EXPECT_EQ(p[0], c.r) << std::hex << c.color;
                EXPECT_EQ(p[1], c.g) << std::hex << c.color;
                EXPECT_EQ(p[2], c.b) << std::hex << c.color;
                EXPECT_EQ(p[3], c.a) << std::hex << c.color;
            }
        }
    }
}

TEST(TvxBitmap, NewPixelsOnlyWhenTheSizeChanges) {
    TvxBitmap bitmap(1, 1);
    bitmap.Clear(0xFFFFFFFF);
    // Same size as before, so the white pixel and its alpha of 255 must survive.
    bitmap.SetSize(1, 1);
    EXPECT_EQ(bitmap.ScanLine(0)[3], 255);
    bitmap.SetSize(4, 2);
    ASSERT_EQ(bitmap.Width(), 4);
    ASSERT_EQ(bitmap.Height(), 2);
    // 4 bytes times 4 x 2 pixels is 32 bytes, all zero after the resize.
    for (int i = 0; i < 4 * 4 * 2; ++i) {
        EXPECT_EQ(bitmap.Bits()[i], 0);
    }
}

} // namespace
} // namespace quorvane
