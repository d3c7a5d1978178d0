#include "platform/vx/canvas.h"
#include "platform/vx/draw_paths.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvane {

namespace {

// For each target pixel along one axis, the run of source pixels that make it up and their
// weights. The weights of a pixel add up to the part of it that the destination covers.
struct AxisTable {
    int first = 0;              // the first target index
    std::vector<int> start;     // per target index: the source index of its first weight
    std::vector<size_t> offset; // per target index and one more: its run in weights
    std::vector<float> weights;

    int Count() const { return static_cast<int>(start.size()); }
    int Taps(int i) const { return static_cast<int>(offset[i + 1] - offset[i]); }
    const float* Weights(int i) const { return weights.data() + offset[i]; }
};

// One axis of the mapping of [srcLo, srcHi) onto [dstLo, dstHi). Pixel i covers [i, i + 1).
AxisTable BuildAxis(double srcLo, double srcHi, double dstLo, double dstHi, int srcSize,
                    int dstSize, bool nearest) {
    AxisTable table;
    const int first = static_cast<int>(std::clamp(std::floor(dstLo), 0.0, double(dstSize)));
    const int last = static_cast<int>(std::clamp(std::ceil(dstHi), 0.0, double(dstSize)));
    const double scale = (srcHi - srcLo) / (dstHi - dstLo); // source units per target unit
    const double lo = std::max(srcLo, 0.0), hi = std::min(srcHi, double(srcSize));
    table.first = first;
    table.offset.push_back(0);
    for (int x = first; x < last; ++x) {
        const double a = std::max(double(x), dstLo), b = std::min(double(x + 1), dstHi);
        int begin = 0;
        if (b > a && hi > lo) {
            if (nearest) {
                const double centre = x + 0.5;
                const double u = srcLo + (centre - dstLo) * scale;
                if (centre >= dstLo && centre < dstHi && u >= lo && u < hi) {
                    begin = static_cast<int>(std::floor(u));
                    table.weights.push_back(1.0f);
                }
            } else if (scale >= 1.0) {
                // Area averaging: the covered part of the target pixel is a stretch of source,
                // and each source pixel weighs as much as it overlaps that stretch.
                const double u0 = std::max(srcLo + (a - dstLo) * scale, lo);
                const double u1 = std::min(srcLo + (b - dstLo) * scale, hi);
                if (u1 > u0) {
                    begin = static_cast<int>(std::floor(u0));
                    const int end = static_cast<int>(std::ceil(u1));
                    for (int i = begin; i < end; ++i) {
                        const double overlap = std::min(u1, i + 1.0) - std::max(u0, double(i));
                        table.weights.push_back(static_cast<float>(overlap / scale));
                    }
                }
            } else {
                // Bilinear: the two source pixels around the target pixel's centre, the centre
                // held within the source rectangle so that its edge pixels are not faded.
                double cLo = lo, cHi = hi - 1.0;
                if (cHi < cLo) {
                    cLo = cHi = (lo + hi) / 2.0 - 0.5;
                }
                double c = std::clamp(srcLo + (x + 0.5 - dstLo) * scale - 0.5, cLo, cHi);
                c = std::clamp(c, 0.0, srcSize - 1.0);
                begin = static_cast<int>(std::floor(c));
                const double f = c - begin, coverage = b - a;
                table.weights.push_back(static_cast<float>((1.0 - f) * coverage));
                if (f > 0.0 && begin + 1 < srcSize) {
                    table.weights.push_back(static_cast<float>(f * coverage));
                }
            }
        }
        table.start.push_back(begin);
        table.offset.push_back(table.weights.size());
    }
    return table;
}

// Filters one source row along x into out, 4 floats per target pixel.
void FilterRow(const uint8_t* row, const AxisTable& xs, float* out) {
    for (int c = 0; c < xs.Count(); ++c, out += 4) {
        const float* w = xs.Weights(c);
        const uint8_t* p = row + 4 * static_cast<size_t>(xs.start[c]);
        float sum[4] = {0, 0, 0, 0};
        for (int k = 0; k < xs.Taps(c); ++k, p += 4) {
            for (int ch = 0; ch < 4; ++ch) {
                sum[ch] += w[k] * p[ch];
            }
        }
        std::copy(sum, sum + 4, out);
    }
}

} // namespace

void DrawFiltered(const SourcePixels& source, const TvxRect& srcRect, const TargetPixels& target,
                  const TvxRect& dstRect, float opacity, bool nearest) {
    const AxisTable xs = BuildAxis(srcRect.Left, srcRect.Right, dstRect.Left, dstRect.Right,
                                   source.width, target.width, nearest);
    const AxisTable ys = BuildAxis(srcRect.Top, srcRect.Bottom, dstRect.Top, dstRect.Bottom,
                                   source.height, target.height, nearest);
    if (xs.Count() == 0 || ys.Count() == 0) {
        return;
    }
    const size_t rowFloats = 4 * static_cast<size_t>(xs.Count());

    // Source rows filtered along x are kept in a ring as long as one target row needs them.
    int ringSize = 1;
    for (int j = 0; j < ys.Count(); ++j) {
        ringSize = std::max(ringSize, ys.Taps(j));
    }
    std::vector<float> ring(rowFloats * ringSize);
    std::vector<int> ringRow(ringSize, -1);
    const auto filteredRow = [&](int sy) -> const float* {
        const int slot = sy % ringSize;
        float* out = ring.data() + rowFloats * slot;
        if (ringRow[slot] != sy) {
            ringRow[slot] = sy;
            FilterRow(source.Row(sy), xs, out);
        }
        return out;
    };

    std::vector<float> sum(rowFloats);
    for (int j = 0; j < ys.Count(); ++j) {
        if (ys.Taps(j) == 0) {
            continue;
        }
        std::fill(sum.begin(), sum.end(), 0.0f);
        const float* w = ys.Weights(j);
        for (int k = 0; k < ys.Taps(j); ++k) {
            const float* row = filteredRow(ys.start[j] + k);
            for (size_t i = 0; i < rowFloats; ++i) {
                sum[i] += w[k] * row[i];
            }
        }
        CompositeRow(sum.data(), target.Row(ys.first + j) + 4 * static_cast<size_t>(xs.first),
                     xs.Count(), opacity);
    }
}

} // namespace quorvane
