#pragma once

#include "platform/image/walk_verdict.h"

#include <cstdint>
#include <limits>

namespace quorvane {

// ---- One image ----

// The largest texture any image file decodes to, whatever its format: no more than this many
// pixels on a side (what OpenGL implementations commonly take) and no more than this many bytes
// at four bytes a pixel.
constexpr int kMaxTextureSide = 1 << 14;
constexpr int64_t kMaxTextureBytes = int64_t{128} << 20;

// Whether an image of width x height pixels is within both limits (and has pixels at all).
constexpr bool TextureSizeAllowed(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxTextureSide && height <= kMaxTextureSide &&
           width * height * 4 <= kMaxTextureBytes;
}

// The most bytes a pixel of the image one of Qt's readers makes before it is converted to a
// texture: RGBA of 32-bit floats, from a TIFF file. Qt's readers refuse an image beyond their
// allocation limit (QImageReader::allocationLimit) at that depth, so the limit is what the
// largest texture takes at it: a 16-bit PNG within the texture limits is 256 MiB at the eight
// bytes a pixel its reader makes it at.
constexpr int64_t kMaxDecoderBytesPerPixel = 16;
constexpr int kQtAllocationLimitMiB =
    static_cast<int>(kMaxTextureBytes / 4 * kMaxDecoderBytesPerPixel >> 20);

// A decode held to no cost but the texture limits.
constexpr int64_t kAnyDecodeCost = std::numeric_limits<int64_t>::max();

// ---- What a file is read of ----

// A decoder reads no more of a file than an image of its size can need: its metadata (colour
// profiles, EXIF and XMP of some megabytes, a thumbnail, the tables of a JPEG or the directory
// of a TIFF) and its pixels at the most bytes a pixel a genuine file holds: RGBA of 32-bit floats
// uncompressed in a TIFF (16), a stored 16-bit PNG (8 and a byte a row), a JPEG of a hundred
// scans, PNM pixels of 16-bit samples in text (up to 18), with room to spare. A file larger than
// the largest texture's is refused unread.
constexpr int64_t kMaxMetadataBytes = int64_t{32} << 20;
constexpr int64_t kMaxFileBytesPerPixel = 32;
constexpr int64_t kMaxTextureFileBytes =
    kMaxMetadataBytes + kMaxTextureBytes / 4 * kMaxFileBytesPerPixel;

// The bytes at the start of a file that an image of the given pixels can need (at most
// kMaxTextureFileBytes).
constexpr int64_t MostFileBytesOf(int64_t pixels) {
    return kMaxMetadataBytes +
           (pixels < kMaxTextureBytes / 4 ? pixels : kMaxTextureBytes / 4) * kMaxFileBytesPerPixel;
}

// ---- Work ----

// The most scans a JPEG file may have. Encoders write about ten (one, for a baseline image), and
// the decoder goes over the whole image for each, however few bytes the scan takes.
constexpr int kMaxJpegScans = 100;

// What the budget counts for each pixel a decoder goes over beyond one pass over its image
// (WalkVerdict::workPixels). A work pixel is about as long as the simplest decoders take to
// write a pixel, some 3 ns (a GIF's LZW codes, a JPEG scan's coefficients): a walker whose
// decoder does slower work counts it in these (a lossless WebP's prefix-code tables).
constexpr int64_t kWorkBytesPerPixel = 1;

// What decoding an image of imageBytes bytes (four a pixel) costs in all, as the texture budget
// counts it: the texture, what the decoder holds beside it at its peak, and its work beyond one
// pass over the image.
inline int64_t DecodeCostBytes(int64_t imageBytes, const WalkVerdict& verdict) {
    return imageBytes + verdict.peakBytes + kWorkBytesPerPixel * verdict.workPixels;
}

// ---- The textures of one model ----

// The decoded textures of one model share one budget, charged with each image's cost in the
// model's order (TextureBudget). A file vouches for the cost of its own image, up to this many
// bytes for each byte it holds on disk (not its holes): maps of real images, which hold a byte
// for every 100 or so of their textures even when smooth (a 4096 x 4096 grey JPEG of a blurred
// picture is 500 KB), cost next to nothing of the rest. What an image costs beyond what its file
// vouches for comes from an allowance the model's maps share, as long as it lasts: every map
// takes memory twice in the window (the texture and its copy on the GPU), and maps that cost
// far more than they hold (a JPEG of a few bytes that the decoder makes a large image of) get
// only that.
constexpr int64_t kTextureBytesPerFileByte = 128;
constexpr int64_t kSharedTextureBytes = int64_t{512} << 20;

// A decoder whose image's size its header does not tell is counted, while it runs, at up to this
// many times the image it took.
constexpr int64_t kDecodePeakFactor = 3;

} // namespace quorvane
