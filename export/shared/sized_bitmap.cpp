/*
 * Either borrows the source or owns a scaled copy of it; when it borrows, the source must outlive
 * the SizedBitmap.
 */
#include "export/shared/sized_bitmap.h"

#include "platform/vx/canvas.h"

namespace quorvane {

SizedBitmap::SizedBitmap(const TvxBitmap& source, int size) : bitmap_(&source) {
    if (source.Width() == size && source.Height() == size) {
        return;
    }
    scaled_ = std::make_unique<TvxBitmap>(size, size);
    const TvxRect from{0, 0, static_cast<float>(source.Width()),
                       static_cast<float>(source.Height())};
    const TvxRect to{0, 0, static_cast<float>(size), static_cast<float>(size)};
    // The whole source is drawn over the whole target at full opacity, so a non-square source is
    // stretched to the square.
    scaled_->Canvas().DrawBitmap(source, from, to, 1.0f);
    bitmap_ = scaled_.get();
}

} // namespace quorvane
