/*
 * Renders into a TdxBitmap through an offscreen OpenGL 3.3 core context. MakeCurrent creates the
 * context and renderer on first use, then binds a framebuffer the bitmap's size. FinishFrame reads
 * that framebuffer's pixels back into the bitmap's bits and releases it. Each frame must begin
 * with a MakeCurrent that succeeded, since FinishFrame uses the renderer and framebuffer without
 * checking them. Once creating the context has failed, it is not tried again.
 */
#include "platform/render/bitmap_canvas.h"

#include "platform/dx/bitmap.h"
#include "platform/render/renderer.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_3_Core>

namespace quorvane {

TdxBitmapCanvas::TdxBitmapCanvas(TdxBitmap& bitmap) : bitmap_(bitmap) {}

TdxBitmapCanvas::~TdxBitmapCanvas() {
    if (context_ && context_->makeCurrent(surface_.get())) {
        // GL objects go while their context is current.
        renderer_.reset();
        fbo_.reset();
        context_->doneCurrent();
    }
}

int TdxBitmapCanvas::Width() const {
    return bitmap_.Width();
}
int TdxBitmapCanvas::Height() const {
    return bitmap_.Height();
}

bool TdxBitmapCanvas::MakeContext() {
    if (contextFailed_) {
        return false;
    }
    // Every early return below leaves the flag set, so later calls fail at once instead of
    // retrying creation.
    contextFailed_ = true; // until it succeeds
    if (!qGuiApp) {
        return false;
    }
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (QOpenGLContext* share = QOpenGLContext::globalShareContext()) {
        context->setShareContext(share);
    }
    if (!context->create()) {
        return false;
    }
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(context->format());
    surface->create();
    if (!surface->isValid() || !context->makeCurrent(surface.get())) {
        return false;
    }
    renderer_ = TdxRenderer::Create();
    // The context is current at this point and is released before giving up; the context and
    // surface are destroyed as the locals go out of scope.
    if (!renderer_) {
        context->doneCurrent();
        return false;
    }
    surface_ = std::move(surface);
    context_ = std::move(context);
    contextFailed_ = false;
    return true;
}

bool TdxBitmapCanvas::MakeCurrent() {
    if (bitmap_.Width() <= 0 || bitmap_.Height() <= 0) {
        return false;
    }
    if (!context_ && !MakeContext()) {
        return false;
    }
    if (!context_->makeCurrent(surface_.get())) {
        return false;
    }
    const QSize size(bitmap_.Width(), bitmap_.Height());
    // The framebuffer is made on first use and remade whenever the bitmap's size changes, for
    // example from 640x480 to 800x600; otherwise the existing one is bound again.
    if (!fbo_ || fbo_->size() != size) {
        fbo_.reset();
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        format.setInternalTextureFormat(GL_RGBA8);
        auto fbo = std::make_unique<QOpenGLFramebufferObject>(size, format);
        if (!fbo->isValid()) {
            return false;
        }
        fbo_ = std::move(fbo);
    }
    return fbo_->bind();
}

void TdxBitmapCanvas::FinishFrame() {
    auto& gl = renderer_->Gl();
    if (fbo_->size() != QSize(bitmap_.Width(), bitmap_.Height())) {
        fbo_->release(); // resized during the frame: the buffer no longer fits the bitmap
        return;
    }
    // With an alignment of 1, glReadPixels writes rows of exactly width × 4 bytes back to back
    // into Bits().
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(0, 0, bitmap_.Width(), bitmap_.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    bitmap_.Bits());
    bitmap_.Changed();
    fbo_->release();
}

} // namespace quorvane
