#pragma once

#include "platform/streams.h"

#include <cstdint>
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

// The image element followed by the mask element of one size: "is32"/"s8mk",
// "il32"/"l8mk", "ih32"/"h8mk", "it32"/"t8mk".
TMemoryStream EncodeIcnsElement16(const TvxBitmap& source);
TMemoryStream EncodeIcnsElement32(const TvxBitmap& source);
TMemoryStream EncodeIcnsElement48(const TvxBitmap& source);
TMemoryStream EncodeIcnsElement128(const TvxBitmap& source);
// The "ic08" element: the 256 x 256 image as a JP2 file.
TMemoryStream EncodeIcnsElement256(const TvxBitmap& source);

// Writes value most significant byte first, with one stream write.
void WriteBigEndian32(TStream& stream, uint32_t value);

} // namespace quorvane
