#include "platform/vx/canvas.h"

#include "platform/vx/bitmap.h"
#include "platform/vx/draw_paths.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

bool IsDrawable(const TvxRect& r) {
    return std::isfinite(r.Left) && std::isfinite(r.Top) && std::isfinite(r.Right) &&
           std::isfinite(r.Bottom) && r.Width() > 0 && r.Height() > 0;
}

} // namespace

void TvxCanvas::DrawBitmap(const TvxBitmap& source, const TvxRect& srcRect, const TvxRect& dstRect,
                           float opacity, bool highSpeed) {
    if (!(opacity > 0) || !IsDrawable(srcRect) || !IsDrawable(dstRect) || source.Width() <= 0 ||
        source.Height() <= 0 || target_.Width() <= 0 || target_.Height() <= 0) {
        return;
    }
    opacity = std::min(opacity, 1.0f);

    // A bitmap drawn onto itself is read from a copy, so no pixel is read after it was written.
    QImage copy;
    const uint8_t* sourceBits = source.Bits();
    if (&source == &target_) {
        copy = source.Image().copy();
        sourceBits = copy.constBits();
    }
    const SourcePixels from{sourceBits, source.Width(), source.Height()};
    const TargetPixels to{target_.Bits(), target_.Width(), target_.Height()};

    // Whole blocks need no filter choice when each block is one pixel; otherwise only the smooth
    // mode averages them.
    const bool oneToOne =
        srcRect.Width() == dstRect.Width() && srcRect.Height() == dstRect.Height();
    if ((!highSpeed || oneToOne) && DrawWholeBlocks(from, srcRect, to, dstRect, opacity)) {
        return;
    }
    DrawFiltered(from, srcRect, to, dstRect, opacity, highSpeed);
}

} // namespace quorvane
