#include "platform/vx/canvas.h"
#include "platform/vx/draw_paths.h"
#include "platform/vx/runs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvane {

namespace {

// Blocks up to this many pixels are averaged here; the float rounding below is exact for them.
constexpr int kMaxBlockPixels = 4096;

bool IsWhole(float v) {
    return v == std::floor(v) && std::fabs(v) <= float(1 << 24);
}

// sums[i] := the sum of byte i (from byte offset on) of rows first .. first + count - 1, added
// up in Block (16 bits hold the sums of up to 257 rows).
template <typename Block>
void SumColumns(const SourcePixels& source, int first, int count, int offset, uint32_t* sums,
                int width) {
    // A local block that no row can alias, so that the adds run in vector registers.
    constexpr int kBlock = 512;
    for (int i0 = 0; i0 < width; i0 += kBlock) {
        const int n = std::min(kBlock, width - i0);
        Block block[kBlock] = {};
        for (int j = 0; j < count; ++j) {
            const uint8_t* row = source.Row(first + j) + offset + i0;
            ForEachInRuns(n, [&](int k) { block[k] += row[k]; });
        }
        uint32_t* out = sums + i0;
        ForEachInRuns(n, [&](int k) { out[k] = block[k]; });
    }
}

// Adds up each run of kx pixels of sums (KX when known at compile time) into totals.
template <int KX>
void SumRuns(const uint32_t* __restrict sums, uint32_t* __restrict totals, int cols, int kx) {
    const int k = KX > 0 ? KX : kx;
    for (int c = 0; c < cols; ++c, sums += 4 * k, totals += 4) {
        uint32_t total[4] = {0, 0, 0, 0};
        for (int i = 0; i < k; ++i) {
            for (int ch = 0; ch < 4; ++ch) {
                total[ch] += sums[4 * i + ch];
            }
        }
        for (int ch = 0; ch < 4; ++ch) {
            totals[ch] = total[ch];
        }
    }
}

// Divides count totals by n, rounded to the nearest with halves upwards.
void Divide(const uint32_t* totals, uint8_t* out, int count, int n) {
    // floor((total + half) / n) as a product: (total + half + 0.5) / n stays at least 0.5 / n
    // away from a whole number, far more than the float error for n <= kMaxBlockPixels.
    const float offset = static_cast<float>(n / 2) + 0.5f;
    const float scale = 1.0f / static_cast<float>(n);
    // Through a local block, which the byte stores cannot alias.
    constexpr int kBlock = 256;
    for (int i0 = 0; i0 < count; i0 += kBlock) {
        const int m = std::min(kBlock, count - i0);
        int32_t block[kBlock];
        ForEachInRuns(m, [&](int k) {
            block[k] = static_cast<int32_t>((static_cast<float>(totals[i0 + k]) + offset) * scale);
        });
        ForEachInRuns(m, [&](int k) { out[i0 + k] = static_cast<uint8_t>(block[k]); });
    }
}

} // namespace

bool DrawWholeBlocks(const SourcePixels& source, const TvxRect& srcRect, const TargetPixels& target,
                     const TvxRect& dstRect, float opacity) {
    if (!IsWhole(srcRect.Left) || !IsWhole(srcRect.Top) || !IsWhole(srcRect.Right) ||
        !IsWhole(srcRect.Bottom) || !IsWhole(dstRect.Left) || !IsWhole(dstRect.Top) ||
        !IsWhole(dstRect.Right) || !IsWhole(dstRect.Bottom)) {
        return false;
    }
    const int sl = static_cast<int>(srcRect.Left), st = static_cast<int>(srcRect.Top);
    const int sr = static_cast<int>(srcRect.Right), sb = static_cast<int>(srcRect.Bottom);
    const int dl = static_cast<int>(dstRect.Left), dt = static_cast<int>(dstRect.Top);
    const int dr = static_cast<int>(dstRect.Right), db = static_cast<int>(dstRect.Bottom);
    if (sl < 0 || st < 0 || sr > source.width || sb > source.height) {
        return false;
    }
    const int dw = dr - dl, dh = db - dt;
    if ((sr - sl) % dw != 0 || (sb - st) % dh != 0) {
        return false;
    }
    const int kx = (sr - sl) / dw, ky = (sb - st) / dh;
    if (static_cast<long long>(kx) * ky > kMaxBlockPixels) {
        return false;
    }

    const int x0 = std::max(dl, 0), x1 = std::min(dr, target.width);
    const int y0 = std::max(dt, 0), y1 = std::min(db, target.height);
    if (x0 >= x1 || y0 >= y1) {
        return true;
    }
    const int cols = x1 - x0;
    const int srcX = sl + (x0 - dl) * kx;

    if (kx == 1 && ky == 1) {
        for (int y = y0; y < y1; ++y) {
            CompositeRow(source.Row(st + y - dt) + 4 * srcX, target.Row(y) + 4 * x0, cols, opacity);
        }
        return true;
    }

    // Per target row: the columns of its ky source rows added up, then each run of kx of those
    // sums, then the division.
    const int width = 4 * cols * kx;
    std::vector<uint32_t> sums(static_cast<size_t>(width));
    std::vector<uint32_t> totals(static_cast<size_t>(4 * cols));
    std::vector<uint8_t> averaged(static_cast<size_t>(4 * cols));
    const auto sumColumns = ky <= 257 ? SumColumns<uint16_t> : SumColumns<uint32_t>;
    const auto sumRuns = kx == 2 ? SumRuns<2> : kx == 4 ? SumRuns<4> : SumRuns<0>;
    for (int y = y0; y < y1; ++y) {
        sumColumns(source, st + (y - dt) * ky, ky, 4 * srcX, sums.data(), width);
        sumRuns(sums.data(), totals.data(), cols, kx);
        Divide(totals.data(), averaged.data(), 4 * cols, kx * ky);
        CompositeRow(averaged.data(), target.Row(y) + 4 * x0, cols, opacity);
    }
    return true;
}

} // namespace quorvane
