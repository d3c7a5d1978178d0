#pragma once

#include "platform/render/canvas.h"

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace quorvane {

class TdxBitmap;
class TdxRenderer;

// The off-screen canvas of a TdxBitmap: an OpenGL 3.3 core context of its own (sharing with
// Qt's global share context when there is one, so that buffers and textures serve the view as
// well) drawing into a framebuffer object of the bitmap's size with RGBA 8-bit colour, a
// 24-bit depth and an 8-bit stencil buffer. EndScene reads the buffer into the bitmap's Bits,
// bottom row first. The context is made at the first BeginScene; when it cannot be made (no
// QGuiApplication, no display, no OpenGL 3.3), the canvas stays without one and BeginScene
// returns false.
class TdxBitmapCanvas : public TdxCanvas {
public:
    explicit TdxBitmapCanvas(TdxBitmap& bitmap);
    ~TdxBitmapCanvas() override;

    int Width() const override;
    int Height() const override;
    // True once a context was made.
    bool HasContext() const { return context_ != nullptr; }

protected:
    bool MakeCurrent() override;
    void FinishFrame() override;
    TdxRenderer* Renderer() override { return renderer_.get(); }

private:
    bool MakeContext();

    TdxBitmap& bitmap_;
    bool contextFailed_ = false;
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
    std::unique_ptr<TdxRenderer> renderer_;
};

} // namespace quorvane
