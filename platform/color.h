#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

// A colour as 0xAARRGGBB.
using TAlphaColor = uint32_t;

// "#AARRGGBB" with upper-case hexadecimal digits.
std::string dxColorToStr(TAlphaColor color);
// Reads "#AARRGGBB" (or "#RRGGBB", taken as opaque); any other text reads as 0.
TAlphaColor dxStrToColor(const std::string& text);

// The value with bytes 0 and 2 exchanged, bytes 1 and 3 unchanged: 0xAARRGGBB <-> 0xAABBGGRR,
// both ways. It turns a colour into the colour dialog's 0x00BBGGRR order and back, and a pixel
// held as the bytes red, green, blue, alpha into blue, green, red, alpha.
constexpr uint32_t SwapColorRB(uint32_t Color) {
    return (Color & 0xFF00FF00u) | ((Color & 0xFFu) << 16) | ((Color >> 16) & 0xFFu);
}

} // namespace quorvane
