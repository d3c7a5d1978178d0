#pragma once

#include "platform/image/decoded_image.h"
#include "platform/image/tga_header.h"

namespace quorvane {

// Reads the uncompressed TGA image without a colour map that header describes (one that
// TgaHeader::IsPlain says is read here) from the open file fd, as stb_image decodes it: grey g
// gives (g, g, g, 255), grey and alpha (g, g, g, a), blue-green-red (r, g, b, 255) and
// blue-green-red-alpha (r, g, b, a); rows stored bottom up, as the descriptor byte says, come
// out top row first. The file's rows are read straight into the pixel buffer and widened there,
// so the pixels take no memory besides their own and each byte is read once. Bytes the file
// ends before count as zero. The caller has checked the size (TgaHeader::FitsFileOf and the
// texture limits); a failure says only that the pixels could not be allocated.
DecodedImage ReadPlainTga(int fd, const TgaHeader& header);

} // namespace quorvane
