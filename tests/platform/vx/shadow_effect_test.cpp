#include "platform/vx/bitmap.h"
#include "platform/vx/canvas.h"
#include "platform/vx/shadow_effect.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quorvane {
namespace {

// The effect's settings as the window's shadow controls give them.
void Configure(TvxShadowEffect& e, float direction, float distance, float opacityPercent,
               float blur, const std::string& color = "#FF000000") {
    e.SetDirection(direction);
    e.SetDistance(distance);
    e.SetOpacity(opacityPercent / 100);
    e.SetSoftness(blur / 100);
    e.SetShadowColor(color);
}

// The effect bitmap for a size x size square object of one colour, made as the preview render
// makes it: GetRect's size, the object drawn at GetOffset.
std::unique_ptr<TvxBitmap> EffectBitmap(const TvxShadowEffect& e, int size, TAlphaColor color) {
    const TvxRect r = e.GetRect({0, 0, float(size), float(size)});
    auto bitmap = std::make_unique<TvxBitmap>(int(r.Width()), int(r.Height()));
    TvxBitmap object(size, size);
    object.Clear(color);
    const TvxPoint o = e.GetOffset();
    bitmap->Canvas().DrawBitmap(object, {0, 0, float(size), float(size)},
                                {o.X, o.Y, o.X + size, o.Y + size}, 1);
    return bitmap;
}

const uint8_t* Px(const TvxBitmap& b, int x, int y) {
    return b.ScanLine(y) + 4 * x;
}

TEST(TvxShadowEffect, DefaultShadowGeometry) {
    TvxShadowEffect e;
    Configure(e, 45, 3, 60, 30);
    EXPECT_EQ(e.Margin(), 6);
    const TvxRect r = e.GetRect({0, 0, 256, 256});
    EXPECT_NEAR(r.Left, -3.8787, 1e-4);
    EXPECT_NEAR(r.Top, -3.8787, 1e-4);
    EXPECT_NEAR(r.Right, 264.1213, 1e-4);
    EXPECT_NEAR(r.Bottom, 264.1213, 1e-4);
    EXPECT_EQ(int(r.Width()), 268);
    EXPECT_EQ(int(r.Height()), 268);
    EXPECT_EQ(e.GetOffset().X, 6);
    EXPECT_EQ(e.GetOffset().Y, 6);
    EXPECT_FALSE(e.ReplacesDrawing());

    // A new effect starts with those settings.
    const TvxShadowEffect fresh;
    const TvxRect same = fresh.GetRect({0, 0, 256, 256});
    EXPECT_EQ(same.Left, r.Left);
    EXPECT_EQ(same.Bottom, r.Bottom);
    EXPECT_EQ(fresh.ShadowColor(), "#FF000000");
}

TEST(TvxShadowEffect, DirectionAndDistanceMoveTheRectangle) {
    TvxShadowEffect e;
    Configure(e, 0, 20, 60, 20); // m = 4
    TvxRect r = e.GetRect({0, 0, 256, 256});
    EXPECT_NEAR(r.Left, 16, 1e-4);
    EXPECT_NEAR(r.Top, -4, 1e-4);
    EXPECT_NEAR(r.Right, 280, 1e-4);
    Configure(e, 90, 10, 60, 20); // straight down: y grows downwards
    r = e.GetRect({0, 0, 256, 256});
    EXPECT_NEAR(r.Left, -4, 1e-4);
    EXPECT_NEAR(r.Top, 6, 1e-4);
    Configure(e, -180, 5, 60, 20);
    r = e.GetRect({10, 10, 20, 20});
    EXPECT_NEAR(r.Left, 1, 1e-4);
    EXPECT_NEAR(r.Top, 6, 1e-4);
}

// Trunc(20 x Softness) on the 32-bit Softness: 0.7 and 0.9 lie just below, so 13 and 17.
TEST(TvxShadowEffect, MarginTruncatesThe32BitSoftness) {
    const struct {
        float blur;
        int margin;
    } cases[] = {{20, 4}, {24, 4}, {26, 5}, {30, 6}, {70, 13}, {90, 17}, {100, 20}};
    for (const auto& c : cases) {
        TvxShadowEffect e;
        Configure(e, 45, 3, 60, c.blur);
        EXPECT_EQ(e.Margin(), c.margin) << "blur " << c.blur;
        EXPECT_EQ(e.GetOffset().X, c.margin);
        const TvxRect r = e.GetRect({0, 0, 256, 256});
        EXPECT_EQ(int(r.Width()), 256 + 2 * c.margin) << "blur " << c.blur;
    }
}

// The colour text is alpha, red, green, blue; the bitmap holds red, green, blue, alpha.
TEST(TvxShadowEffect, ShadowHasTheChosenColour) {
    const struct {
        const char* text;
        int red, green, blue; // of a fully opaque shadow pixel
    } cases[] = {{"#FFFF0000", 255, 0, 0},
                 {"#FF0000FF", 0, 0, 255},
                 {"#FF00FF00", 0, 255, 0},
                 {"#FF000000", 0, 0, 0},
                 {"#FF336699", 0x33, 0x66, 0x99}};
    for (const auto& c : cases) {
        TvxShadowEffect e;
        Configure(e, 90, 20, 100, 30, c.text); // m = 6
        auto bitmap = EffectBitmap(e, 40, 0xFFFFFFFF);
        e.ProcessEffect(bitmap->Canvas(), *bitmap, 1);
        // Inside the part of the shadow that the object leaves uncovered.
        const uint8_t* p = Px(*bitmap, 26, 36);
        EXPECT_EQ(p[3], 255) << c.text;
        EXPECT_EQ(p[0], c.red) << c.text;
        EXPECT_EQ(p[1], c.green) << c.text;
        EXPECT_EQ(p[2], c.blue) << c.text;
        // Where the shadow fades, the colour is premultiplied by its alpha.
        const uint8_t* edge = Px(*bitmap, 26, 47);
        ASSERT_GT(edge[3], 0);
        ASSERT_LT(edge[3], 255);
        EXPECT_NEAR(edge[0], c.red * edge[3] / 255.0, 1) << c.text;
        EXPECT_NEAR(edge[2], c.blue * edge[3] / 255.0, 1) << c.text;
    }
}

// An object 40 x 40 at (6, 6) whose shadow lies 20 pixels lower: rows from 26 on are shadow the
// object leaves uncovered, rows above it lie under the object.
TEST(TvxShadowEffect, OpacityAndKnockOutUnderTheObject) {
    const struct {
        TAlphaColor object;
        int uncovered; // alpha at (26, 36)
        int covered;   // alpha at (26, 15)
    } cases[] = {
        {0xFF000000, 153, 0}, // 255 x 0.6; nothing shows under an opaque object
        {0x80000000, 77, 38}, // 128 x 0.6; under it scaled by (255 - 128) / 255
    };
    for (const auto& c : cases) {
        TvxShadowEffect e;
        Configure(e, 90, 20, 60, 30);
        auto bitmap = EffectBitmap(e, 40, c.object);
        ASSERT_EQ(bitmap->Width(), 52);
        e.ProcessEffect(bitmap->Canvas(), *bitmap, 1);
        EXPECT_EQ(Px(*bitmap, 26, 36)[3], c.uncovered);
        EXPECT_EQ(Px(*bitmap, 26, 15)[3], c.covered);
        EXPECT_EQ(Px(*bitmap, 26, 36)[0], 0);
    }
}

// The alpha along the middle row, left of the object, for an effect whose shadow lies far away
// (so nothing of it is knocked out).
struct Halo {
    int width = 0;     // pixels left of the object with any shadow
    bool fades = true; // rising steadily towards the object
    double mass = 0;   // the whole shadow's alpha
    int edgeAlpha = 0; // the object's own edge pixel
};

Halo MeasureHalo(float blur) {
    TvxShadowEffect e;
    Configure(e, 0, 300, 100, blur);
    auto bitmap = EffectBitmap(e, 40, 0xFF000000);
    e.ProcessEffect(bitmap->Canvas(), *bitmap, 1);
    const int m = e.Margin(), row = m + 20;
    Halo halo;
    int previous = 0;
    for (int x = 0; x < m; ++x) {
        const int a = Px(*bitmap, x, row)[3];
        halo.width += a > 0;
        halo.fades = halo.fades && a >= previous;
        previous = a;
    }
    halo.edgeAlpha = Px(*bitmap, m, row)[3];
    for (int y = 0; y < bitmap->Height(); ++y) {
        for (int x = 0; x < bitmap->Width(); ++x) {
            halo.mass += Px(*bitmap, x, y)[3];
        }
    }
    return halo;
}

TEST(TvxShadowEffect, BlurGrowsWithSoftnessWithinTheMargin) {
    const Halo narrow = MeasureHalo(20), wide = MeasureHalo(60), widest = MeasureHalo(100);
    EXPECT_GT(narrow.width, 0);
    EXPECT_GT(wide.width, narrow.width);
    EXPECT_GT(widest.width, wide.width);
    for (const Halo& h : {narrow, wide, widest}) {
        EXPECT_TRUE(h.fades);
        EXPECT_LT(h.edgeAlpha, 255); // smooth, not a hard edge
        EXPECT_GT(h.edgeAlpha, 0);
        // All of the blurred shape stays inside the bitmap: no alpha lost at its edges.
        EXPECT_NEAR(h.mass, 40.0 * 40 * 255, 40.0 * 40 * 255 * 0.01);
    }
}

} // namespace
} // namespace quorvane
