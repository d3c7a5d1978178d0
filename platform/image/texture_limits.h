#pragma once

#include "platform/image/walk_verdict.h"

#include <cstdint>

namespace quorvane {

// The largest texture any image file decodes to, whatever its format: no more than this many
// pixels on a side (what OpenGL implementations commonly take) and no more than this many bytes
// at four bytes a pixel. The byte limit is Qt's own allocation limit for its image readers, so
// that every format stops at the same size.
constexpr int kMaxTextureSide = 1 << 14;
constexpr int64_t kMaxTextureBytes = int64_t{128} << 20;

// Whether an image of width x height pixels is within both limits (and has pixels at all).
constexpr bool TextureSizeAllowed(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxTextureSide && height <= kMaxTextureSide &&
           width * height * 4 <= kMaxTextureBytes;
}

// The decoded textures of one model together take no more than this many bytes, or this many
// for each byte of their files where that is more: a model whose maps are hundreds of megabytes
// of real images still gets them all, while a few kilobytes of files that each decode to the
// largest texture get only a few of them.
constexpr int64_t kMinTextureBudget = int64_t{512} << 20;
constexpr int64_t kTextureBytesPerFileByte = 64;

// While it decodes an image, a decoder may hold up to this many times the decoded image (the
// frames of an animation, the image in its own format beside its four-byte copy).
constexpr int64_t kDecodePeakFactor = 3;

// The most scans a JPEG file may have. Encoders write about ten (one, for a baseline image), and
// the decoder goes over the whole image for each, however few bytes the scan takes.
constexpr int kMaxJpegScans = 100;

// What the budget counts for each pixel a decoder goes over beyond one pass over its image
// (WalkVerdict::workPixels).
constexpr int64_t kWorkBytesPerPixel = 1;

// What decoding an image of imageBytes bytes (four a pixel) costs in all, as the texture budget
// counts it: the texture, what the decoder holds beside it at its peak, and its work beyond one
// pass over the image.
inline int64_t DecodeCostBytes(int64_t imageBytes, const WalkVerdict& verdict) {
    return imageBytes + verdict.peakBytes + kWorkBytesPerPixel * verdict.workPixels;
}

} // namespace quorvane
