#pragma once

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

} // namespace quorvane
