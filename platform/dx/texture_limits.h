#pragma once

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

} // namespace quorvane
