#pragma once

namespace quorvane {

class TvxBitmap;

// A point of floats.
struct TvxPoint {
    float X = 0, Y = 0;
};

// A rectangle of floats: left, top, right, bottom.
struct TvxRect {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    float Width() const { return Right - Left; }
    float Height() const { return Bottom - Top; }
};

// Draws into one bitmap.
class TvxCanvas {
public:
    explicit TvxCanvas(TvxBitmap& target) : target_(target) {}

    // Draws srcRect of source into dstRect of the target, source-over in premultiplied space,
    // with every source pixel's weight multiplied by opacity (0..1). Rectangles are not rounded:
    // a target pixel that dstRect covers only in part receives that part of the source.
    // Smooth mode (highSpeed false) reduces by area averaging and places fractional offsets and
    // enlargements by bilinear filtering; highSpeed takes the nearest source pixel. Source
    // pixels outside the source bitmap count as transparent; the drawing is clipped to the
    // target. An empty or non-finite rectangle, or an opacity of 0 or less, draws nothing.
    void DrawBitmap(const TvxBitmap& source, const TvxRect& srcRect, const TvxRect& dstRect,
                    float opacity, bool highSpeed = false);

    TvxBitmap& Target() { return target_; }

private:
    TvxBitmap& target_;
};

} // namespace quorvane
