#pragma once

#include <cstdint>

namespace quorvane {

// Bitmaps hold colours premultiplied by alpha, while image and icon files take colours straight
// and apply their alpha, mask or opacity channel on top. Every file the program writes gets its
// straight colours from here, so that all of them carry the same pixels.

// The straight value of colour byte c of a pixel with alpha a: c x 255 / a rounded to nearest
// (halves up), at most 255; 0 for a fully transparent pixel.
constexpr uint8_t StraightColor(uint32_t c, uint32_t a) {
    if (a == 255) {
        return static_cast<uint8_t>(c);
    }
    if (a == 0) {
        return 0;
    }
    const uint32_t value = (c * 255 + a / 2) / a;
    return static_cast<uint8_t>(value > 255 ? 255 : value);
}

// Converts count premultiplied pixels (bytes red, green, blue, alpha) into straight pixels in
// the same byte order; source and dest may be the same.
void StraightenPixels(const uint8_t* source, uint8_t* dest, int count);

} // namespace quorvane
