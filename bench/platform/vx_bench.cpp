#include "platform/vx/bitmap.h"
#include "platform/vx/canvas.h"
#include "platform/vx/shadow_effect.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <vector>

namespace quorvane {
namespace {

// A render-like picture: an opaque shaded disc with a soft edge on a transparent background.
void DrawDisc(TvxBitmap& bitmap) {
    const double cx = bitmap.Width() / 2.0, cy = bitmap.Height() / 2.0;
    const double radius = bitmap.Width() * 0.42;
    for (int y = 0; y < bitmap.Height(); ++y) {
        uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const double a = std::clamp(radius - d + 0.5, 0.0, 1.0);
            const double shade = 0.4 + 0.6 * (1 - d / radius);
            row[4 * x + 0] = static_cast<uint8_t>(std::lround(238 * shade * a));
            row[4 * x + 1] = static_cast<uint8_t>(std::lround(111 * shade * a));
            row[4 * x + 2] = static_cast<uint8_t>(std::lround(140 * shade * a));
            row[4 * x + 3] = static_cast<uint8_t>(std::lround(255 * a));
        }
    }
}

// The snapshot reduced into the master image, as every preview render does.
void BM_SmoothReduction1024To256(benchmark::State& state) {
    TvxBitmap snapshot(1024, 1024);
    DrawDisc(snapshot);
    TvxBitmap master(256, 256);
    for (auto _ : state) {
        master.Canvas().DrawBitmap(snapshot, {0, 0, 1024, 1024}, {0, 0, 256, 256}, 1);
        benchmark::DoNotOptimize(master.Bits());
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_SmoothReduction1024To256)->Unit(benchmark::kMillisecond);

// The 256 master reduced to 48, the one preview size that is no whole ratio.
void BM_SmoothReduction256To48(benchmark::State& state) {
    TvxBitmap master(256, 256);
    DrawDisc(master);
    TvxBitmap preview(48, 48);
    for (auto _ : state) {
        preview.Canvas().DrawBitmap(master, {0, 0, 256, 256}, {0, 0, 48, 48}, 1);
        benchmark::DoNotOptimize(preview.Bits());
    }
}
BENCHMARK(BM_SmoothReduction256To48)->Unit(benchmark::kMillisecond);

// The default shadow (direction 45, distance 3, opacity 0.6, softness 0.3) on its 268 x 268
// effect bitmap. Each round first puts the drawn object back (a 287 KB copy).
void BM_ShadowProcessEffectDefault(benchmark::State& state) {
    TvxShadowEffect effect;
    effect.SetDirection(45);
    effect.SetDistance(3);
    effect.SetOpacity(0.6f);
    effect.SetSoftness(0.3f);
    effect.SetShadowColor("#FF000000");
    TvxBitmap master(256, 256);
    DrawDisc(master);
    const TvxRect r = effect.GetRect({0, 0, 256, 256});
    TvxBitmap bitmap(int(r.Width()), int(r.Height()));
    const TvxPoint o = effect.GetOffset();
    bitmap.Canvas().DrawBitmap(master, {0, 0, 256, 256}, {o.X, o.Y, o.X + 256, o.Y + 256}, 1);
    const size_t bytes = static_cast<size_t>(bitmap.Width()) * bitmap.Height() * 4;
    const std::vector<uint8_t> drawn(bitmap.Bits(), bitmap.Bits() + bytes);
    for (auto _ : state) {
        std::memcpy(bitmap.Bits(), drawn.data(), bytes);
        effect.ProcessEffect(bitmap.Canvas(), bitmap, 1);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.counters["width"] = bitmap.Width();
}
BENCHMARK(BM_ShadowProcessEffectDefault)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvane

BENCHMARK_MAIN();
