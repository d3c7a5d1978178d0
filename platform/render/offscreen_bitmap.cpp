#include "platform/render/offscreen_bitmap.h"

#include "platform/render/bitmap_canvas.h"

namespace quorvane {

TdxOffscreenBitmap::TdxOffscreenBitmap() = default;

TdxOffscreenBitmap::TdxOffscreenBitmap(int width, int height) : TdxBitmap(width, height) {}

// The canvas goes first: it frees its OpenGL objects while the pixels are still there.
TdxOffscreenBitmap::~TdxOffscreenBitmap() = default;

TdxCanvas& TdxOffscreenBitmap::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TdxBitmapCanvas>(*this);
    }
    return *canvas_;
}

} // namespace quorvane
