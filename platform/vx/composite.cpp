/*
 * Source-over blending of premultiplied RGBA rows: each result is source + target × (1 − source
 * alpha), the source first scaled by opacity. Byte sources at full opacity take an integer path;
 * otherwise floats are rounded by ToByte, and each colour byte is capped at the new alpha byte.
 */
#include "platform/vx/draw_paths.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

namespace {

// x / 255 rounded to the nearest, exact for 0 <= x <= 255 * 255.
inline uint32_t Div255(uint32_t x) {
    x += 128;
    // Example: 255 × 255 = 65025 becomes 65153, then 65153 + 254 = 65407, and shifting gives 255.
    return (x + (x >> 8)) >> 8;
}

// v rounded to a byte; anything not above 0 gives 0.
inline uint8_t ToByte(float v) {
    return v > 0 ? static_cast<uint8_t>(std::min(v + 0.5f, 255.0f)) : 0;
}

} // namespace

void CompositeRow(const uint8_t* src, uint8_t* dst, int count, float opacity) {
    if (opacity >= 1.0f) {
        for (int i = 0; i < count; ++i, src += 4, dst += 4) {
            const uint32_t sa = src[3];
            // An opaque source replaces the pixel and an all-zero one leaves it, both skipping the
            // blend.
            if (sa == 255) {
                std::memcpy(dst, src, 4);
                continue;
            }
            uint32_t pixel;
            std::memcpy(&pixel, src, 4);
            if (pixel == 0) {
                continue;
            }
            const uint32_t keep = 255 - sa;
            for (int c = 0; c < 4; ++c) {
                dst[c] =
                    static_cast<uint8_t>(std::min<uint32_t>(255, src[c] + Div255(dst[c] * keep)));
            }
        }
        return;
    }
    for (int i = 0; i < count; ++i, src += 4, dst += 4) {
        const float keep = 1.0f - src[3] * opacity / 255.0f;
        const uint8_t alpha = ToByte(src[3] * opacity + dst[3] * keep);
        for (int c = 0; c < 3; ++c) {
            // Capping at alpha keeps colour at or below alpha even though each channel is rounded
            // on its own.
            dst[c] = std::min(alpha, ToByte(src[c] * opacity + dst[c] * keep));
        }
        dst[3] = alpha;
    }
}

void CompositeRow(const float* src, uint8_t* dst, int count, float opacity) {
    for (int i = 0; i < count; ++i, src += 4, dst += 4) {
        const float sa = src[3] * opacity;
        const float keep = 1.0f - sa / 255.0f;
        const uint8_t alpha = ToByte(sa + dst[3] * keep);
        for (int c = 0; c < 3; ++c) {
            dst[c] = std::min(alpha, ToByte(src[c] * opacity + dst[c] * keep));
        }
        dst[3] = alpha;
    }
}

} // namespace quorvane
