#pragma once

#include "platform/image/decoded_image.h"
#include "platform/image/tga_header.h"

#include <cstdint>

namespace quorvane {

// Decodes the TGA image that header describes, from the open file fd of fileBytes bytes, with
// stb_image (every layout: run-length encoded, colour-mapped, grey, 15- and 16-bit colour). The
// file is read in one piece, no further than a decoder could use (TgaHeader::MostBytesRead), and
// decoded in memory. Bytes the file ends before count as zero, as for ReadPlainTga. The caller
// has checked the size (TgaHeader::FitsFileOf and the texture limits).
DecodedImage ReadStbTga(int fd, int64_t fileBytes, const TgaHeader& header);

} // namespace quorvane
