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

} // namespace quorvane
