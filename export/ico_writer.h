#pragma once

#include "platform/color.h"
#include "platform/streams.h"

#include <cstdint>
#include <string>

namespace quorvane {

class TvxBitmap;

// Writes a Windows icon file with one image per bitmap given (any may be null and is then left
// out), in the order 32, 48, 64, 128, 256, 16. Sizes up to 128 are 32-bit bitmaps with alpha
// and an AND mask, 256 is a PNG file. A bitmap of another size is scaled to its entry's size.
// Colours are written straight (not premultiplied). The icon is encoded whole before the file is
// opened, and the file is written through TCommitFileStream.
void SaveIcoFile(const TvxBitmap* bitmap16, const TvxBitmap* bitmap32, const TvxBitmap* bitmap48,
                 const TvxBitmap* bitmap64, const TvxBitmap* bitmap128, const TvxBitmap* bitmap256,
                 const std::string& fileName);

// Writes count premultiplied pixels (bytes red, green, blue, alpha) with one stream write as
// straight pixels in the bytes blue, green, red, alpha.
void WriteBgraRow(TStream& stream, const uint8_t* row, int count);

// A pixel held as a little-endian value of the bytes red, green, blue, alpha, with its bytes 0
// and 2 exchanged: blue, green, red, alpha (the exchange of SwapColorRB).
constexpr uint32_t SwapRedBlue(uint32_t pixel) {
    return SwapColorRB(pixel);
}

} // namespace quorvane
