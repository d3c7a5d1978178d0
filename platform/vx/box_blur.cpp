#include "platform/vx/box_blur.h"

#include "platform/vx/runs.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace quorvane {

namespace {

// One box of the given radius down every column of a width x height plane, in place, a whole
// row at a time (so that the columns run side by side). The rows that leave the window are kept
// in a ring, since the plane already holds the results there; radius + 1 rows hold every row
// the window spans, and height + 1 rows hold every row there is.
void BlurColumns(float* plane, int width, int height, int radius, std::vector<float>& ring,
                 std::vector<float>& sums) {
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    const auto row = [&](int y) { return plane + static_cast<size_t>(y) * width; };
    const int ringRows = std::min(radius, height) + 1;
    ring.resize(static_cast<size_t>(ringRows) * width);
    const auto saved = [&](int y) {
        return ring.data() + static_cast<size_t>(y % ringRows) * width;
    };
    sums.assign(static_cast<size_t>(width), 0.0f);
    float* __restrict sum = sums.data();
    const auto add = [&](const float* __restrict in) {
        ForEachInRuns(width, [&](int x) { sum[x] += in[x]; });
    };
    for (int y = 0; y < std::min(radius, height); ++y) {
        add(row(y));
    }
    for (int y = 0; y < height; ++y) {
        if (y + radius < height) {
            add(row(y + radius));
        }
        float* __restrict out = row(y);
        float* __restrict keep = saved(y);
        ForEachInRuns(width, [&](int x) {
            keep[x] = out[x];
            out[x] = sum[x] * scale;
        });
        if (y - radius >= 0) {
            const float* __restrict gone = saved(y - radius);
            ForEachInRuns(width, [&](int x) { sum[x] -= gone[x]; });
        }
    }
}

// The boxes along every row, run as columns: a strip of kStrip rows at a time is turned into
// kStrip columns, blurred down those, and turned back.
void BlurRows(float* plane, int width, int height, const int (&radii)[3], std::vector<float>& ring,
              std::vector<float>& sums) {
    constexpr int kStrip = 16;
    std::vector<float> strip(static_cast<size_t>(kStrip) * width, 0.0f);
    for (int y0 = 0; y0 < height; y0 += kStrip) {
        const int rows = std::min(kStrip, height - y0);
        for (int r = 0; r < rows; ++r) {
            const float* in = plane + static_cast<size_t>(y0 + r) * width;
            for (int x = 0; x < width; ++x) {
                strip[static_cast<size_t>(x) * kStrip + r] = in[x];
            }
        }
        for (const int radius : radii) {
            if (radius > 0) {
                BlurColumns(strip.data(), kStrip, width, radius, ring, sums);
            }
        }
        for (int r = 0; r < rows; ++r) {
            float* out = plane + static_cast<size_t>(y0 + r) * width;
            for (int x = 0; x < width; ++x) {
                out[x] = strip[static_cast<size_t>(x) * kStrip + r];
            }
        }
    }
}

} // namespace

void BoxBlur(float* plane, int width, int height, int reach) {
    if (reach <= 0 || width <= 0 || height <= 0) {
        return;
    }
    const int radii[3] = {reach / 3 + (reach % 3 > 0), reach / 3 + (reach % 3 > 1), reach / 3};
    std::vector<float> ring, sums;
    for (const int radius : radii) {
        if (radius > 0) {
            BlurColumns(plane, width, height, radius, ring, sums);
        }
    }
    BlurRows(plane, width, height, radii, ring, sums);
}

} // namespace quorvane
