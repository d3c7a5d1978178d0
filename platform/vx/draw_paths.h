#pragma once

// The resampling paths behind TvxCanvas::DrawBitmap. Pixels are premultiplied R, G, B, A bytes,
// rows of width x 4 bytes without padding.

#include <cstddef>
#include <cstdint>

namespace quorvane {

struct TvxRect;

struct SourcePixels {
    const uint8_t* bits;
    int width;
    int height;
    const uint8_t* Row(int y) const { return bits + static_cast<size_t>(y) * width * 4; }
};

struct TargetPixels {
    uint8_t* bits;
    int width;
    int height;
    uint8_t* Row(int y) const { return bits + static_cast<size_t>(y) * width * 4; }
};

// Source-over of count premultiplied pixels onto dst, the source weighted by opacity (0..1].
void CompositeRow(const uint8_t* src, uint8_t* dst, int count, float opacity);
// The same for pixels held as floats on the 0..255 scale.
void CompositeRow(const float* src, uint8_t* dst, int count, float opacity);

// Draws when both rectangles lie on whole pixels, the source inside its bitmap, and each side
// of the source is a whole multiple of the destination's: every target pixel is the exact
// rounded average of its block. Returns false, drawing nothing, when that does not hold.
bool DrawWholeBlocks(const SourcePixels& source, const TvxRect& srcRect, const TargetPixels& target,
                     const TvxRect& dstRect, float opacity);

// Draws any finite, non-empty rectangles through separable weight tables: area averaging for
// reductions, bilinear filtering otherwise, or the nearest pixel when nearest is set.
void DrawFiltered(const SourcePixels& source, const TvxRect& srcRect, const TargetPixels& target,
                  const TvxRect& dstRect, float opacity, bool nearest);

} // namespace quorvane
