/*
 * Runs the first three bytes of each 4-byte pixel through StraightColor with that pixel's alpha
 * byte, which is kept as it is.
 */
#include "export/straight_color.h"

namespace quorvane {

void StraightenPixels(const uint8_t* source, uint8_t* dest, int count) {
    for (int i = 0; i < count; ++i, source += 4, dest += 4) {
        // All four source bytes are read before any byte is written, so source and dest may be the
        // same buffer.
        const uint8_t a = source[3];
        const uint8_t r = StraightColor(source[0], a);
        const uint8_t g = StraightColor(source[1], a);
        const uint8_t b = StraightColor(source[2], a);
        dest[0] = r;
        dest[1] = g;
        dest[2] = b;
        dest[3] = a;
    }
}

} // namespace quorvane
