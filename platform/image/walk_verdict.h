#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace quorvane {

// What a walk over an image file's structure finds before a pixel is decoded: why the file is
// not decoded at all, or what decoding it costs beyond the texture it makes (four bytes a pixel),
// for the texture budget to weigh (texture_limits.h, DecodeCostBytes).
struct WalkVerdict {
    // Why the file is not decoded: what no genuine encoder writes. Empty when it may be decoded.
    std::string refusal;
    // The size of the image the decoder makes, where the walk knows it and the reader's header
    // tells another (a GIF's screen, which the reader may tell as its frame's); 0 x 0 where the
    // reader's header is to be believed.
    int64_t width = 0;
    int64_t height = 0;
    // The memory the decoder holds at its peak beside the texture's own pixels: its image at a
    // deeper format than four bytes a pixel, a JPEG's coefficients, a TIFF strip or tile at the
    // file's depth, a lossless WebP's prefix-code tables. Memory let go once the texture is made:
    // the texture budget counts it only while the decode runs (TextureBudget).
    int64_t peakBytes = 0;
    // The pixels the decoder goes over beyond one pass over the image: the scans of a JPEG after
    // its first, the LZW pixels of a GIF frame off its screen, the area of TIFF tiles or strips
    // beyond the image's.
    int64_t workPixels = 0;
};

// The verdict on a file refused for the reason.
inline WalkVerdict Refuse(std::string reason) {
    WalkVerdict verdict;
    verdict.refusal = std::move(reason);
    return verdict;
}

} // namespace quorvane
