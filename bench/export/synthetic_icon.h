#pragma once

#include "platform/vx/bitmap.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quorvane::bench {

// Stands in for a rendered icon: a shaded rounded square with a disc on it, both with
// antialiased edges, over a soft drop shadow, on a transparent background. Premultiplied.
inline std::unique_ptr<TvxBitmap> MakeRenderedIcon(int size = 256) {
    auto bitmap = std::make_unique<TvxBitmap>(size, size);
    const double s = size / 256.0;
    const auto roundedSquare = [s](double x, double y, double cx, double cy) {
        const double half = 84 * s, radius = 28 * s;
        const double dx = std::max(std::abs(x - cx) - (half - radius), 0.0);
        const double dy = std::max(std::abs(y - cy) - (half - radius), 0.0);
        return std::hypot(dx, dy) - radius; // signed distance, negative inside
    };
    const auto coverage = [](double distance, double softness) {
        return std::clamp(0.5 - distance / softness, 0.0, 1.0);
    };
    for (int y = 0; y < size; ++y) {
        uint8_t* row = bitmap->ScanLine(y);
        for (int x = 0; x < size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Shadow: the shape moved down and right, blurred over 24 pixels, 55% black.
            const double shadow = 0.55 * coverage(roundedSquare(px, py, 134 * s, 140 * s), 24 * s);
            // Body: a vertical blue-to-teal gradient with a light from the top left.
            const double body = coverage(roundedSquare(px, py, 124 * s, 124 * s), 1.0);
            const double light =
                std::clamp(1.1 - std::hypot(px - 80 * s, py - 70 * s) / (260 * s), 0.0, 1.0);
            double r = 30 + 40 * light, g = 90 + 110 * (py / size) * light, b = 170 + 80 * light;
            // Disc: orange, with its own antialiased rim.
            const double disc = coverage(std::hypot(px - 124 * s, py - 124 * s) - 44 * s, 1.0);
            r = r + (235 - r) * disc;
            g = g + (140 - g) * disc;
            b = b + (40 - b) * disc;
            // Body over shadow, premultiplied.
            const double a = body + shadow * (1 - body);
            const double pr = r * body, pg = g * body, pb = b * body;
            uint8_t* p = row + 4 * x;
            p[0] = static_cast<uint8_t>(std::lround(std::min(pr, 255.0 * a)));
            p[1] = static_cast<uint8_t>(std::lround(std::min(pg, 255.0 * a)));
            p[2] = static_cast<uint8_t>(std::lround(std::min(pb, 255.0 * a)));
            p[3] = static_cast<uint8_t>(std::lround(255.0 * a));
        }
    }
    return bitmap;
}

// Reduces a square premultiplied bitmap to size x size by area averaging.
inline std::unique_ptr<TvxBitmap> AreaAverage(const TvxBitmap& source, int size) {
    auto out = std::make_unique<TvxBitmap>(size, size);
    const double scale = static_cast<double>(source.Width()) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0};
            const double x0 = x * scale, x1 = x0 + scale, y0 = y * scale, y1 = y0 + scale;
            for (int sy = static_cast<int>(y0); sy < std::min<double>(y1, source.Height()); ++sy) {
                const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                const uint8_t* row = source.ScanLine(sy);
                for (int sx = static_cast<int>(x0); sx < std::min<double>(x1, source.Width());
                     ++sx) {
                    const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += w * row[4 * sx + c];
                    }
                }
            }
            uint8_t* p = out->ScanLine(y) + 4 * x;
            for (int c = 0; c < 4; ++c) {
                p[c] = static_cast<uint8_t>(std::lround(sum[c] / (scale * scale)));
            }
        }
    }
    return out;
}

} // namespace quorvane::bench
