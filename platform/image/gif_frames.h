#pragma once

#include "platform/image/walk_verdict.h"

namespace quorvane {

class BufferedFile;

// What decoding the GIF file costs, found by a walk to its first image, the only one Qt's
// decoder reads: through the header, the logical screen descriptor, the global colour table and
// the extensions to the first image descriptor, its local colour table and the sub-blocks of its
// LZW data, and no further. Nothing is refused, as every shape of a first frame costs what the
// walk counts:
// - width x height: the image the decoder makes is its screen (where the screen is 0 wide or
//   high, the frame's right or bottom edge), whatever size the reader tells (the frame's edges
//   where the screen is over ten times the frame). The frame is drawn on it clipped, wherever it
//   lies, off the screen too (ImageMagick writes such a frame for a page offset beyond the
//   image's size).
// - workPixels: the pixels the LZW codes stand for beyond the frame's area on the screen. The
//   decoder writes every pixel the codes stand for, on the screen or off it: a megabyte of codes
//   may stand for billions of pixels, each taking it a few nanoseconds.
// - peakBytes: the decoder's own copy of the screen, four bytes a pixel, which it keeps for the
//   next frame while the texture is made from it; and where the frame is to be restored
//   afterwards (disposal 3), its area on the screen again, which it saves before drawing it.
// A file that holds no first image, or one whose minimum code size is over 12, gets no pixels
// from the decoder and costs nothing the walk counts.
WalkVerdict GifVerdict(BufferedFile& file);

} // namespace quorvane
