#pragma once

#include "export/jpeg2000/error.h"

#include <cstdint>

namespace quorvane {

class TStream;
class TvxBitmap;

// The channel type of component c of an icon image with count components: the last is the
// opacity (7); the others are blue, green and red, colours 3, 2 and 1 of sRGB.
uint32_t ComponentChannelType(uint32_t c, uint32_t count);

// Writes the bitmap as a JP2 file with one write at the stream's position: four unsigned 8-bit
// components blue, green, red (straight colours) and alpha, declared as colours 3, 2, 1 and the
// opacity of the whole image, in a lossless codestream. Raises EJpeg2000Error when the encoding
// fails; the stream is then untouched.
void EncodeJpeg2000(const TvxBitmap& bitmap, TStream& stream);

} // namespace quorvane
