#pragma once

#include "platform/dx/decoded_image.h"

class QFile;

namespace quorvane {

// Decodes the TGA image in file, from its current position, with stb_image (every layout: run-
// length encoded, colour-mapped, grey, 15- and 16-bit colour). An image wider or higher than
// 16384 pixels is refused; the failure reason of anything else than TGA is "unknown image type".
// Bytes the file ends before count as zero, as for ReadPlainTga. A regular file up to 64 MiB is
// read whole and decoded in memory; any other file is read as it is decoded.
DecodedImage ReadStbTga(QFile& file);

} // namespace quorvane
