/*
 * Creates and fills TvxBitmap pixels: each new or resized image starts transparent black, Clear
 * writes one premultiplied colour over every pixel, and Canvas makes a single canvas on first use
 * and returns that same one afterwards.
 */
#include "platform/vx/bitmap.h"

#include "platform/vx/canvas.h"

#include <cstring>

namespace quorvane {

namespace {

QImage BlankImage(int width, int height) {
    // Negative sizes become 0, giving a null image whose bits the memset skips.
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGBA8888_Premultiplied);
    if (!image.isNull()) {
        std::memset(image.bits(), 0, static_cast<size_t>(image.sizeInBytes()));
    }
    return image;
}

} // namespace

TvxBitmap::TvxBitmap(int width, int height) : image_(BlankImage(width, height)) {}

TvxBitmap::~TvxBitmap() = default;

void TvxBitmap::SetSize(int width, int height) {
    if (width != Width() || height != Height()) {
        image_ = BlankImage(width, height);
    }
}

void TvxBitmap::Clear(TAlphaColor color) {
    const uint32_t a = color >> 24;
    // Rounds to the nearest: for 0x80FF0000, a = 128 and red becomes (255 × 128 + 127) / 255 =
    // 128.
    const auto premultiply = [a](uint32_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
    const uint8_t pixel[4] = {premultiply((color >> 16) & 0xFF), premultiply((color >> 8) & 0xFF),
                              premultiply(color & 0xFF), static_cast<uint8_t>(a)};
    for (int y = 0; y < Height(); ++y) {
        uint8_t* row = ScanLine(y);
        for (int x = 0; x < Width(); ++x) {
            std::memcpy(row + 4 * x, pixel, 4);
        }
    }
}

TvxCanvas& TvxBitmap::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TvxCanvas>(*this);
    }
    return *canvas_;
}

} // namespace quorvane
