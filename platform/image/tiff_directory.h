#pragma once

#include <string>

namespace quorvane {

class BufferedFile;

// Why the TIFF file would cost far more to decode than it holds, or empty when it may be decoded.
// Only the first directory is read (the image the decoder reads), from the classic header in
// either byte order; the decoder reads BigTIFF files too, but texture maps are classic TIFF, and
// a BigTIFF file is refused. The directory is refused for:
// - more than 256 entries: the decoder's work grows with the square of the count of tags it
//   does not know (4000 of them take a third of a second), while the directory of an image
//   holds a few dozen (ImageMagick writes about 20, private tags of other programs add a few);
// - a compression other than none (1), CCITT RLE (2), fax group 3 (3) and 4 (4), LZW (5), JPEG
//   (7), deflate (8 and 32946) and PackBits (32773): these decode to no more than the strip or
//   tile they fill (the JPEG decoder refuses a stream larger than its strip and more than 100
//   scans), while others decode what their own data declares (JBIG, WebP) and some have not
//   been looked at (LZMA, Zstandard, JPEG 2000, old-style JPEG, and more);
// - a BitsPerSample above 16: the decoder reads 32-bit float samples into 16 bytes a pixel,
//   four times the texture, and no texture needs more than 16 bits a sample;
// - more than 64 bits a pixel (SamplesPerPixel times BitsPerSample): the decoder holds a strip
//   at the file's own depth beside the image, so that 65535 samples a pixel take gigabytes for
//   a row of kilobytes, while 64 bits (RGBA at 16 bits, eight samples of 8 bits) keep the
//   decode within three times the texture.
// A tag that is missing takes its default (no compression, 1 sample of 1 bit), and one given
// more than once is checked each time. A directory the walk cannot read (out of the file, cut
// short, a value of a type other than an integer) is left to the decoder, which refuses it too.
std::string TiffRefusal(BufferedFile& file);

} // namespace quorvane
