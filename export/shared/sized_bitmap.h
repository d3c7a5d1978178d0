#pragma once

#include "platform/vx/bitmap.h"

#include <memory>

namespace quorvane {

// A source bitmap at the size of an icon image: the source itself when it already is
// size x size, otherwise a copy of the whole source scaled into a transparent bitmap of that
// size.
class SizedBitmap {
public:
    SizedBitmap(const TvxBitmap& source, int size);

    const TvxBitmap& Bitmap() const { return *bitmap_; }
    // The pixels of all rows, top row first, 4 bytes each.
    const uint8_t* Pixels() const { return bitmap_->Bits(); }
    int Size() const { return bitmap_->Width(); }

private:
    std::unique_ptr<TvxBitmap> scaled_;
    const TvxBitmap* bitmap_;
};

} // namespace quorvane
