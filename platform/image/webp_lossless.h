#pragma once

#include <cstdint>

namespace quorvane {

class WebpBits;

// What the stream codes: the pixels of an image, or (the green of each pixel) the alpha of a
// lossy image. The decoder keeps the alpha's pixels in a byte each where the stream allows.
enum class LosslessContent { kImage, kAlpha };

// Why the decoder cannot decode a lossless stream: it ends before its prefix codes do, or the
// decoder refuses it (a transform given twice, a colour cache of more than 11 bits, a prefix code
// that is not whole, a backward reference before the first pixel or past the last).
enum class LosslessFault { kNone, kCutShort, kRefused };

// What decoding a lossless WebP stream of a width x height image costs the decoder, as a walk
// over its header finds it.
struct LosslessCost {
    LosslessFault fault = LosslessFault::kNone;
    // The memory the decoder holds at its peak, beside the image it decodes into: its own copy
    // of the pixels (four bytes each, less where a palette packs them, one byte each for alpha
    // that only a palette codes), the images of its transforms and of its prefix-code groups,
    // the lookup tables of the groups' prefix codes and the colour cache.
    int64_t peakBytes = 0;
    // The pixels of the transforms' and groups' images, which the decoder decodes beside the
    // image's; and the pixels it could decode in the time it takes to read the groups' codes and
    // build their tables.
    int64_t workPixels = 0;
    // The prefix-code groups the decoder builds lookup tables for.
    int64_t groups = 0;
};

// Walks the lossless stream that bits start at, after its header (for a lossless image) or
// where it starts (for alpha), for an image of width x height pixels (within the texture
// limits): through the transforms and the images they hold, the colour cache, the image of the
// prefix-code groups and the prefix codes of every group, up to the coded pixels. The walk
// decodes the transforms' and groups' images as the decoder does, to know where the stream goes
// on and which groups the pixels use: the decoder builds tables for every group up to the
// highest one an image's pixels use, and where that is more than 1000 groups or than the image
// has pixels, for the groups they use alone. Each byte is read once, in time proportional to the
// bytes and the pixels of those images.
LosslessCost WalkLosslessStream(WebpBits& bits, int width, int height, LosslessContent content);

} // namespace quorvane
