#pragma once

#include "platform/image/walk_verdict.h"

#include <array>
#include <cstdint>
#include <optional>

namespace quorvane {

class BufferedFile;

// What decoding the WebP file that lies in bytes [start, end) of a file (a whole file, or the
// strip or tile of a TIFF file that holds one) costs the decoder (libwebp) alone: the image it
// makes (the canvas; an animation's first frame is drawn on it) and the memory it holds beside
// it at its peak, with the copy of the file's bytes it decodes from and a record of each
// metadata chunk before the image; or why it is refused.
//
// Lossy images, alone or with alpha (stored as it is or compressed by the lossless coder),
// lossless images and the first frame of an animation are read. The decoder of a lossless
// stream (the image's, or the alpha's) builds lookup tables for the prefix codes of as many
// groups as the stream's image of groups names, a few kilobytes each: the walk goes through
// that stream (WalkLosslessStream) and counts them. Refused:
// - "not a WebP image": no RIFF header of a WebP file, a first chunk that is neither an image
//   (VP8, VP8L) nor the extended header (VP8X), no image after the extended header, or chunks
//   in an order the decoder refuses (alpha before any chunk but a lossy image, an animation's
//   chunks in a file not said to be animated or image chunks outside the frames of one that is);
// - "the file ends before its image": the RIFF data, or the file, ends before the image chunk
//   or the lossless stream's prefix codes do;
// - "damaged WebP data": a lossless stream the decoder refuses before its pixels, or alpha it
//   refuses (empty, of an unknown method or preprocessing) or that leaves pixels out (stored in
//   fewer bytes than the image has pixels);
// - "an image of another size than its canvas", "a frame beyond the canvas": what the decoder
//   refuses before decoding.
// An image beyond the texture limits is not walked: its size is told for the caller to refuse.
// The walk goes from chunk header to chunk header by their lengths (data of an odd length is
// padded by a byte) and stops after the image, or after the first frame of an animation: the
// decoder needs nothing after it (see WebpImageBytes).
WalkVerdict WebpStreamVerdict(BufferedFile& file, int64_t start, int64_t end);

// What decoding the WebP file costs Qt's reader: the decoder's cost (WebpStreamVerdict) and,
// for an animation, the frame Qt decodes into before it draws it on the canvas and the copy of
// the canvas the image is.
WalkVerdict WebpVerdict(BufferedFile& file);

// The bytes of a WebP file that its image needs: its chunks up to the end of the image (or of an
// animation's first frame), padded to an even length, after the RIFF header that says they are
// all. The decoder refuses a file that ends before the RIFF data it says it has, and reads each
// chunk after the image (the frames of an animation each into a record); given these bytes, it
// decodes the same image from a file whose later chunks are damaged or cut, or that holds a
// hole of gigabytes after its image.
struct WebpImageBytes {
    static constexpr int64_t kHeadBytes = 12;
    std::array<uint8_t, kHeadBytes> head; // "RIFF", the size of what follows, "WEBP"
    int64_t fileEnd = 0;                  // the bytes from kHeadBytes up to here are the file's
    int64_t size = 0; // the bytes from fileEnd up to here (one, or none) are zeros
};
// Those bytes of the WebP file, or nothing where it has no image the walk finds.
std::optional<WebpImageBytes> WebpImagePart(BufferedFile& file);

} // namespace quorvane
