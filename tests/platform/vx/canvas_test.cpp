#include "platform/vx/bitmap.h"
#include "platform/vx/canvas.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace quorvane {
namespace {

using Pixel = std::array<int, 4>; // premultiplied R, G, B, A

Pixel At(const TvxBitmap& b, int x, int y) {
    const uint8_t* p = b.ScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

void Put(TvxBitmap& b, int x, int y, Pixel v) {
    uint8_t* p = b.ScanLine(y) + 4 * x;
    for (int c = 0; c < 4; ++c) {
        p[c] = static_cast<uint8_t>(v[c]);
    }
}

TvxRect Whole(const TvxBitmap& b) {
    return {0, 0, float(b.Width()), float(b.Height())};
}

// Every channel within tolerance of the expected value.
::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected, int tolerance) {
    for (int c = 0; c < 4; ++c) {
        if (std::abs(actual[c] - expected[c]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "(" << actual[0] << "," << actual[1] << "," << actual[2] << "," << actual[3]
                   << ") is not (" << expected[0] << "," << expected[1] << "," << expected[2] << ","
                   << expected[3] << ") within " << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

// Random valid premultiplied pixels.
void FillRandom(TvxBitmap& b, unsigned seed) {
    std::mt19937 random(seed);
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            const int a = int(random() % 256);
            Put(b, x, y,
                {int(random() % (a + 1)), int(random() % (a + 1)), int(random() % (a + 1)), a});
        }
    }
}

TEST(TvxCanvasDrawBitmap, CheckerboardReducedFourToOneIsUniformGrey) {
    TvxBitmap source(1024, 1024);
    for (int y = 0; y < 1024; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const int v = (x + y) % 2 ? 255 : 0;
            Put(source, x, y, {v, v, v, 255});
        }
    }
    TvxBitmap target(256, 256);
    target.Canvas().DrawBitmap(source, Whole(source), Whole(target), 1);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // 8 white and 8 black pixels: 127.5, rounded up.
            ASSERT_EQ(At(target, x, y), (Pixel{128, 128, 128, 255})) << x << "," << y;
        }
    }
}

// A single lit pixel anywhere in a block weighs 1/16 of the block's result: area averaging, not
// a sample of the block's middle.
TEST(TvxCanvasDrawBitmap, EveryPixelOfABlockCounts) {
    for (int i = 0; i < 16; ++i) {
        TvxBitmap source(8, 8);
        Put(source, 4 + i % 4, 4 + i / 4, {255, 255, 255, 255});
        TvxBitmap target(2, 2);
        target.Canvas().DrawBitmap(source, Whole(source), Whole(target), 1);
        EXPECT_EQ(At(target, 1, 1), (Pixel{16, 16, 16, 16})) << "pixel " << i;
        EXPECT_EQ(At(target, 0, 0), (Pixel{0, 0, 0, 0}));
    }
}

// 3 -> 2 is no whole ratio: each target pixel averages the 1.5 x 1.5 source pixels it covers.
TEST(TvxCanvasDrawBitmap, FractionalReductionAveragesByArea) {
    TvxBitmap source(3, 3);
    source.Clear(0xFF000000);
    Put(source, 1, 1, {255, 255, 255, 255});
    Put(source, 0, 0, {255, 0, 0, 255});
    TvxBitmap target(2, 2);
    target.Canvas().DrawBitmap(source, Whole(source), Whole(target), 1);
    // Top left: red (1 of 2.25), the middle (0.25 of 2.25), the rest black; all opaque.
    EXPECT_TRUE(Near(At(target, 0, 0), {142, 28, 28, 255}, 1));
    // The others see a quarter of the middle pixel and nothing of the red one.
    EXPECT_TRUE(Near(At(target, 1, 1), {28, 28, 28, 255}, 1));
    EXPECT_TRUE(Near(At(target, 1, 0), {28, 28, 28, 255}, 1));

    // A large random picture keeps its mean alpha and stays opaque up to its edges.
    TvxBitmap big(256, 256);
    FillRandom(big, 7);
    TvxBitmap small(48, 48);
    small.Canvas().DrawBitmap(big, Whole(big), Whole(small), 1);
    double before = 0, after = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            before += At(big, x, y)[3];
        }
    }
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            after += At(small, x, y)[3];
        }
    }
    EXPECT_NEAR(after / (48 * 48), before / (256 * 256), 0.5);
    TvxBitmap opaque(256, 256);
    opaque.Clear(0xFF336699);
    small.Clear(0);
    small.Canvas().DrawBitmap(opaque, Whole(opaque), Whole(small), 1);
    EXPECT_EQ(At(small, 0, 0), (Pixel{0x33, 0x66, 0x99, 255}));
    EXPECT_EQ(At(small, 47, 47), (Pixel{0x33, 0x66, 0x99, 255}));
}

TEST(TvxCanvasDrawBitmap, IntegerPlacementIsPixelExactAndClipped) {
    TvxBitmap source(5, 3);
    FillRandom(source, 1);
    TvxBitmap target(20, 10);
    target.Canvas().DrawBitmap(source, Whole(source), {7, 4, 12, 7}, 1);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 7 && x < 12 && y >= 4 && y < 7;
            ASSERT_EQ(At(target, x, y), inside ? At(source, x - 7, y - 4) : (Pixel{0, 0, 0, 0}))
                << x << "," << y;
        }
    }

    // Partly off the target: the part that lands is exact, the rest is dropped.
    TvxBitmap corner(4, 2);
    corner.Canvas().DrawBitmap(source, Whole(source), {-2, -1, 3, 2}, 1);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(At(corner, x, y), At(source, x + 2, y + 1)) << x << "," << y;
        }
    }
    EXPECT_EQ(At(corner, 3, 0), (Pixel{0, 0, 0, 0}));

    // A part of the source, placed pixel for pixel.
    TvxBitmap part(2, 2);
    part.Canvas().DrawBitmap(source, {3, 1, 5, 3}, {0, 0, 2, 2}, 1);
    EXPECT_EQ(At(part, 0, 0), At(source, 3, 1));
    EXPECT_EQ(At(part, 1, 1), At(source, 4, 2));
}

struct BlendCase {
    const char* name;
    Pixel source;
    Pixel target;
    float opacity;
    Pixel expected;
};

TEST(TvxCanvasDrawBitmap, SourceOverWithOpacity) {
    const BlendCase cases[] = {
        {"opaque replaces", {10, 20, 30, 255}, {200, 100, 50, 255}, 1, {10, 20, 30, 255}},
        {"transparent keeps", {0, 0, 0, 0}, {200, 100, 50, 255}, 1, {200, 100, 50, 255}},
        // 0 + 255 x 127/255 = 127 for red and blue; 128 + 127 for green.
        {"half green over white", {0, 128, 0, 128}, {255, 255, 255, 255}, 1, {127, 255, 127, 255}},
        {"half green over nothing", {0, 128, 0, 128}, {0, 0, 0, 0}, 1, {0, 128, 0, 128}},
        {"half over half", {128, 0, 0, 128}, {0, 0, 128, 128}, 1, {128, 0, 64, 192}},
        {"opacity on nothing", {255, 0, 0, 255}, {0, 0, 0, 0}, 0.5f, {128, 0, 0, 128}},
        {"opacity over blue", {255, 0, 0, 255}, {0, 0, 255, 255}, 0.5f, {128, 0, 128, 255}},
        {"opacity times alpha", {0, 128, 0, 128}, {0, 0, 0, 0}, 0.5f, {0, 64, 0, 64}},
        {"opacity 0 draws nothing", {255, 0, 0, 255}, {0, 0, 255, 255}, 0, {0, 0, 255, 255}},
    };
    for (const BlendCase& c : cases) {
        // Whole-pixel copies and the filtered path (a half-pixel-wide stretch of one source
        // pixel) must blend alike.
        for (const bool filtered : {false, true}) {
            TvxBitmap source(1, 1);
            Put(source, 0, 0, c.source);
            TvxBitmap target(1, 1);
            Put(target, 0, 0, c.target);
            const TvxRect from = filtered ? TvxRect{0.25f, 0.25f, 0.75f, 0.75f} : Whole(source);
            target.Canvas().DrawBitmap(source, from, Whole(target), c.opacity);
            EXPECT_TRUE(Near(At(target, 0, 0), c.expected, 1))
                << c.name << (filtered ? " (filtered)" : "");
        }
    }
}

// Half a pixel to the right, each target pixel takes half of each source pixel it straddles,
// and the edge pixels are half covered.
TEST(TvxCanvasDrawBitmap, FractionalOffsetBlendsNeighbours) {
    TvxBitmap source(2, 1);
    Put(source, 0, 0, {255, 255, 255, 255});
    Put(source, 1, 0, {0, 0, 0, 255});
    TvxBitmap target(4, 1);
    target.Canvas().DrawBitmap(source, Whole(source), {0.5f, 0, 2.5f, 1}, 1);
    EXPECT_TRUE(Near(At(target, 0, 0), {128, 128, 128, 128}, 1));
    EXPECT_TRUE(Near(At(target, 1, 0), {128, 128, 128, 255}, 1));
    EXPECT_TRUE(Near(At(target, 2, 0), {0, 0, 0, 128}, 1));
    EXPECT_EQ(At(target, 3, 0), (Pixel{0, 0, 0, 0}));

    // A small shift weighs the neighbours by their overlap: 0.25 of the left one.
    TvxBitmap ramp(3, 1);
    Put(ramp, 0, 0, {0, 0, 0, 255});
    Put(ramp, 1, 0, {200, 200, 200, 255});
    Put(ramp, 2, 0, {100, 100, 100, 255});
    TvxBitmap shifted(4, 1);
    shifted.Canvas().DrawBitmap(ramp, Whole(ramp), {0.25f, 0, 3.25f, 1}, 1);
    EXPECT_TRUE(Near(At(shifted, 1, 0), {150, 150, 150, 255}, 1));
    EXPECT_TRUE(Near(At(shifted, 2, 0), {125, 125, 125, 255}, 1));
}

TEST(TvxCanvasDrawBitmap, HighSpeedTakesTheNearestPixel) {
    TvxBitmap source(4, 1);
    for (int x = 0; x < 4; ++x) {
        Put(source, x, 0, {10 * (x + 1), 10 * (x + 1), 10 * (x + 1), 255});
    }
    TvxBitmap target(2, 1);
    target.Canvas().DrawBitmap(source, Whole(source), Whole(target), 1, true);
    EXPECT_EQ(At(target, 0, 0), (Pixel{20, 20, 20, 255}));
    EXPECT_EQ(At(target, 1, 0), (Pixel{40, 40, 40, 255}));
}

TEST(TvxCanvasDrawBitmap, BitmapDrawnOntoItselfReadsTheOriginal) {
    TvxBitmap bitmap(4, 1);
    for (int x = 0; x < 4; ++x) {
        Put(bitmap, x, 0, {0, 0, 0, 50 * (x + 1)});
    }
    // Each pixel goes one to the right over its neighbour; read in place, the neighbour would
    // already be replaced when its turn comes.
    bitmap.Canvas().DrawBitmap(bitmap, {0, 0, 3, 1}, {1, 0, 4, 1}, 1);
    EXPECT_EQ(At(bitmap, 1, 0)[3], 130); // 50 + 100 x 205 / 255
    EXPECT_EQ(At(bitmap, 2, 0)[3], 191); // 100 + 150 x 155 / 255
    EXPECT_EQ(At(bitmap, 3, 0)[3], 232); // 150 + 200 x 105 / 255
}

TEST(TvxCanvasDrawBitmap, EmptyOrInvalidRectanglesDrawNothing) {
    TvxBitmap source(2, 2);
    source.Clear(0xFFFFFFFF);
    TvxBitmap target(2, 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const TvxRect bad[] = {{0, 0, 0, 2}, {0, 0, 2, -1}, {nan, 0, 2, 2}, {0, 0, inf, 2}};
    for (const TvxRect& r : bad) {
        target.Canvas().DrawBitmap(source, r, Whole(target), 1);
        target.Canvas().DrawBitmap(source, Whole(source), r, 1);
    }
    target.Canvas().DrawBitmap(source, Whole(source), Whole(target), nan);
    target.Canvas().DrawBitmap(source, Whole(source), {5, 5, 9, 9}, 1);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(At(target, x, y), (Pixel{0, 0, 0, 0}));
        }
    }
}

} // namespace
} // namespace quorvane
