#pragma once

#include "platform/dx/decoded_image.h"

#include <optional>

namespace quorvane {

// Reads an uncompressed TGA image without a colour map (image type 2 or 3 with 8, 16, 24 or 32
// bits a pixel, 16 only for grey) from the open file fd, as stb_image decodes it: grey g gives
// (g, g, g, 255), grey and alpha (g, g, g, a), blue-green-red (r, g, b, 255) and blue-green-red-
// alpha (r, g, b, a); rows stored bottom up, as the descriptor byte says, come out top row first.
// The file's rows are read straight into the pixel buffer and widened there, so the pixels take
// no memory besides their own and each byte is read once. Bytes the file ends before count as
// zero.
//
// Returns nothing, having decoded nothing, for any other file (compressed, colour-mapped, 15- or
// 16-bit colour, no header) and for an image wider or higher than maxSide, or whose pixels cannot
// be allocated: the general decoder then reads or refuses it.
std::optional<DecodedImage> ReadPlainTga(int fd, int maxSide);

} // namespace quorvane
