#pragma once

#include <string>

namespace quorvane {

class BufferedFile;

// Why the WEBP file is not read, or empty when it may be decoded. Only lossy WebP is read: a
// lossless image makes its decoder build prefix codes for as many groups as the image names,
// which only decoding the image tells, and a file of a few hundred kilobytes can name enough to
// take hundreds of megabytes. Alpha compressed with the lossless coder and the frames of an
// animation may hold the same. So a file is read when the first chunk after its RIFF header is
// the lossy image ("VP8 "), or when it is the extended header (VP8X) that does not say the file
// is animated and a lossy image follows; and when none of its chunks is a lossless image (VP8L),
// an animation's header or frame (ANIM, ANMF), or alpha (ALPH) compressed by any method but none.
// A file of any other first chunk is refused too, as the decoder may take what follows the RIFF
// header for the data of an image of either kind.
// The walk goes from chunk header to chunk header by their lengths (data of an odd length is
// padded by a byte), within the size the RIFF header gives and the file; chunks inside others
// (frames) are not entered. It reads each chunk's header and, of VP8X and ALPH chunks, the byte
// of flags that follows.
std::string WebpRefusal(BufferedFile& file);

} // namespace quorvane
