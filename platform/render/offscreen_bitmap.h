#pragma once

#include "platform/dx/bitmap.h"

#include <memory>

namespace quorvane {

class TdxBitmapCanvas;
class TdxCanvas;

// A bitmap that is an off-screen render target: its Canvas draws with OpenGL into a buffer of
// the bitmap's size and reads the picture back into Bits at EndScene, bottom row first.
class TdxOffscreenBitmap final : public TdxBitmap {
public:
    TdxOffscreenBitmap();
    TdxOffscreenBitmap(int width, int height);
    ~TdxOffscreenBitmap();

    // The bitmap's canvas (a TdxBitmapCanvas), made on first use and kept.
    TdxCanvas& Canvas();

private:
    std::unique_ptr<TdxBitmapCanvas> canvas_;
};

} // namespace quorvane
