#pragma once

#include <string>

namespace quorvane {

class BufferedFile;

// Why the GIF file would cost far more to decode than it holds, or empty when it may be decoded.
//
// Qt's decoder reads the first image of the file and stops after its data, whatever the image's
// area (one of no pixels too): the walk goes through the header, the logical screen descriptor,
// the global colour table and the extensions (each a label and sub-blocks) to the first image
// descriptor, its local colour table and the sub-blocks of its LZW data, and no further. The
// decoder decodes every pixel the LZW codes stand for, on the screen or off it, up to the end
// code or the end of the data; the image it makes is the screen, which the reader tells as the
// image's size. Refused:
// - "a frame beyond the screen": the first frame reaches past the right or bottom edge of the
//   screen the decoder draws on (the logical screen; where that is 0 wide or high, the frame's
//   own right or bottom edge). Encoders place frames on the screen; a frame of 65535 x 65535
//   pixels on a screen of 1 x 1 takes the decoder 15 s for a 1 x 1 image.
// - "a screen larger than the image's size": the reader tells the frame's right (bottom) edge as
//   the image's width (height) where a tenth of the screen's width, rounded down, is more than
//   the frame's width and than 200, while the decoder still makes an image of the whole screen
//   (the reader and the decoder disagree there): 128 MiB, Qt's allocation limit, from a few
//   hundred bytes that said 16 x 16. No texture of such a file loads anyway: once decoded, its
//   image is larger than the size it told.
// - "more pixels than the frame holds": the codes of the LZW data stand for more pixels than the
//   frame's width x height and one more row of the widest frame (65536 pixels, more than any
//   code stands for). Encoders write the frame's pixels, an odd one a row or a string more; a
//   megabyte of codes may stand for billions of pixels.
// The walk counts pixels as the decoder reads the codes, keeping only the length of each
// string of its table; it stops where the decoder stops (the end code, a code the decoder
// cannot expand, a minimum code size over 12, the end of the file).
std::string GifRefusal(BufferedFile& file);

} // namespace quorvane
