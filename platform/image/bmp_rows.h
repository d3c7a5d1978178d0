#pragma once

#include "platform/image/walk_verdict.h"

#include <string>

namespace quorvane {

class BufferedFile;

// Why the BMP file would cost far more to decode than it holds, or empty when it may be decoded.
// The decoder makes an image of the size the header declares and fills it from the file, but
// leaves as the memory held them the pixels the file does not give: an image of 8192 x 4096
// pixels from 16 bytes of them costs half a second (three seconds of processor time) and shows
// whatever the memory held before. The pixels start where the file header points, or right after
// the headers, the colour masks and the palette when it points before their end (where the decoder
// reads them from).
// - Uncompressed rows (compression 0 and 3, of 1, 4, 8, 16, 24 or 32 bits, under a header of
//   12 bytes or of 40 and more): the file is refused when it ends before the last of them, each
//   row taking the width times the bits a pixel, rounded up to four bytes. A file an encoder
//   writes holds them all.
// - Run-length coded rows (compression 1 of 8 bits and 2 of 4 bits): the codes are walked, and
//   the file is refused when they leave a pixel unwritten: an end of line before the row is full,
//   a jump over pixels, an end of the image or of the file before the last row is full. Encoders
//   code every pixel of every row (some the padding of the row too, which is of no pixel), each
//   row ending with an end of line, the last one with an end of the image or of the file.
// Any other header (no pixels across or down, another depth or compression) is left to the
// decoder, which refuses it.
std::string BmpRefusal(BufferedFile& file);

// The verdict on the BMP file: BmpRefusal's, and what its decoder holds beside the texture at its
// peak: the image of a palette file at a byte a pixel (a bit, for one bit a pixel), which is then
// converted to four bytes a pixel beside it. Files of more bits a pixel are read at four bytes
// a pixel and converted in place.
WalkVerdict WalkBmp(BufferedFile& file);

} // namespace quorvane
