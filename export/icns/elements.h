#pragma once

#include "platform/streams.h"

#include <cstdint>

namespace quorvane {

class TvxBitmap;

// The elements of an .icns file, and the file itself, begin with a four-letter type and a
// big-endian length that counts these eight bytes.
inline constexpr uint32_t kIcnsHeaderSize = 8;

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
