#pragma once

#include "platform/image/walk_verdict.h"

namespace quorvane {

class BufferedFile;

// The verdict on a TIFF file (classic or BigTIFF, either byte order) from its first directory,
// the image the decoder reads, and the strips or tiles it decodes that image from:
// - refused: a directory of more entries than an image needs, a compression the decoder is not
//   built with (ReadTiffDirectory), a JPEG strip or tile of more than kMaxJpegScans scans, and
//   JPEG strips or tiles that share some of their bytes but not all;
// - else counted: the decoder's image at Qt's format where that is deeper than the texture's
//   (16-bit and floating-point samples), its strip or tile buffer at the file's depth, and the
//   area of the tiles beyond the image's, which the decoder decodes whole (a row of 16-pixel
//   tiles a million rows long over an image of 2048 rows); pixels of more than 64 bits count
//   as one for each 64. A JPEG strip or tile is counted as a JPEG file is (JpegDecodeCost), a
//   JBIG or WebP one by the size its own data declares; strips or tiles that point at the same
//   bytes are walked once and counted for each.
// A directory the walk cannot read is left to the decoder, which refuses it too. The walk reads
// the directory, the tables of the strips or tiles where their content is walked, and that
// content, each byte once at most.
WalkVerdict TiffVerdict(BufferedFile& file);

} // namespace quorvane
