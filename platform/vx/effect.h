#pragma once

#include "platform/vx/canvas.h"

namespace quorvane {

class TvxBitmap;

// An effect drawn with an object: the object is drawn into an effect bitmap at GetOffset, the
// effect turns that bitmap into its own picture, and the bitmap is drawn at GetRect of the
// object's rectangle.
class TvxEffect {
public:
    virtual ~TvxEffect() = default;

    // The rectangle that the effect bitmap covers for an object drawn in rect.
    virtual TvxRect GetRect(const TvxRect& rect) const = 0;
    // Where the object is drawn inside the effect bitmap.
    virtual TvxPoint GetOffset() const = 0;
    // Turns bitmap, in which the object was drawn at GetOffset, into the effect, in place.
    // canvas is the bitmap's canvas; factor is the scale the object was drawn at.
    virtual void ProcessEffect(TvxCanvas& canvas, TvxBitmap& bitmap, float factor) = 0;
    // True when the effect takes the place of the object's own drawing.
    virtual bool ReplacesDrawing() const = 0;
};

} // namespace quorvane
