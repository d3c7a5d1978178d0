/*
 * Converts colours between 0xAARRGGBB values and "#AARRGGBB" text.
 */
#include "platform/color.h"

#include <cstdio>

namespace quorvane {

std::string dxColorToStr(TAlphaColor color) {
    char text[10];
    // Nine characters plus the terminating NUL fill the buffer exactly, and eight hex digits cover
    // all 32 bits.
    std::snprintf(text, sizeof text, "#%08X", static_cast<unsigned>(color));
    return text;
}

TAlphaColor dxStrToColor(const std::string& text) {
    if (text.size() != 9 && text.size() != 7) {
        return 0;
    }
    if (text[0] != '#') {
        return 0;
    }
    TAlphaColor value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return 0;
        }
        // Each digit shifts in four bits, so "#102030" builds 0x00102030 and the seven-character
        // form then gains alpha 0xFF, giving 0xFF102030.
        value = (value << 4) | static_cast<TAlphaColor>(digit);
    }
    return text.size() == 7 ? (0xFF000000u | value) : value;
}

} // namespace quorvane
