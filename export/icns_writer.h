#pragma once

#include <string>

namespace quorvane {

class TvxBitmap;

// Writes a Mac OS X icon file: for 16, 32, 48 and 128 pixels an image element with run-length
// packed red, green and blue channels and a mask element with the alpha bytes, for 256 pixels a
// JPEG 2000 element. A bitmap of another size is scaled to its element's size. Colours are
// written straight (not premultiplied). The icon is encoded whole before the file is opened, and
// the file is written through TCommitFileStream.
void SaveIcnsFile(const TvxBitmap& bitmap16, const TvxBitmap& bitmap32, const TvxBitmap& bitmap48,
                  const TvxBitmap& bitmap128, const TvxBitmap& bitmap256,
                  const std::string& fileName);

} // namespace quorvane
