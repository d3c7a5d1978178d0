/*
 * Converts premultiplied RGBA pixels to straight ones with StraightColor, pixel by pixel. It uses
 * that to build a Format_RGBA8888 copy of a TvxBitmap one scan line at a time.
 */
#include "platform/vx/straight_color.h"

#include "platform/vx/bitmap.h"

namespace quorvane {

void StraightenPixels(const uint8_t* source, uint8_t* dest, int count) {
    for (int i = 0; i < count; ++i, source += 4, dest += 4) {
        // All four source bytes are read before any destination byte is written, which lets source
        // and dest be the same buffer.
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

QImage TvxBitmap::StraightImage() const {
    QImage straight(Width(), Height(), QImage::Format_RGBA8888);
    for (int y = 0; y < Height(); ++y) {
        StraightenPixels(ScanLine(y), straight.scanLine(y), Width());
    }
    return straight;
}

} // namespace quorvane
