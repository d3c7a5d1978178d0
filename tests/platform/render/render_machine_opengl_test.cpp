// A check of the machine, not of our code: that it makes an OpenGL 3.3 core context through Qt
// and draws into a 1024 x 1024 framebuffer with depth and stencil, as the renderer needs. When
// this fails, the renderer's and the window's tests fail for the machine's reason (no display,
// no OpenGL driver), not for a fault of ours. What our renderer does without a context is
// render_canvas_test's NoContext.
#include "gui_main.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct DrawResult {
    std::string error; // empty on success
    std::vector<uint8_t> pixels;
    int depthBits = 0;
    int stencilBits = 0;
};

// Clears a 1024 x 1024 buffer to one colour, a corner to another, and reads it back.
DrawResult DrawWithOpenGL() {
    DrawResult result;
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create()) {
        result.error = "no OpenGL context could be made";
        return result;
    }
    if (context.format().version() < qMakePair(3, 3) ||
        context.format().profile() != QSurfaceFormat::CoreProfile) {
        result.error = "the context is not OpenGL 3.3 core";
        return result;
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
        result.error = "the context cannot be made current";
        return result;
    }
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(&context);
    if (!gl || !gl->initializeOpenGLFunctions()) {
        result.error = "no OpenGL 3.3 core functions";
        return result;
    }
    QOpenGLFramebufferObjectFormat fboFormat;
    fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    fboFormat.setInternalTextureFormat(GL_RGBA8);
    QOpenGLFramebufferObject fbo(1024, 1024, fboFormat);
    if (!fbo.isValid() || !fbo.bind()) {
        result.error = "no 1024 x 1024 framebuffer with depth and stencil";
        return result;
    }
    gl->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                              &result.depthBits);
    gl->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                              &result.stencilBits);
    gl->glViewport(0, 0, 1024, 1024);
    gl->glClearColor(0, 0, 1, 1);
    gl->glClearStencil(0);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The bottom-left quarter red and half transparent.
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glScissor(0, 0, 512, 512);
    gl->glClearColor(1, 0, 0, 0.5f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glDisable(GL_SCISSOR_TEST);
    result.pixels.resize(1024 * 1024 * 4);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->glReadPixels(0, 0, 1024, 1024, GL_RGBA, GL_UNSIGNED_BYTE, result.pixels.data());
    if (gl->glGetError() != GL_NO_ERROR) {
        result.error = "OpenGL reported an error";
    }
    fbo.release();
    context.doneCurrent();
    return result;
}

std::vector<uint8_t> PixelAt(const DrawResult& r, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)) * 4;
    return {r.pixels.begin() + static_cast<long>(at), r.pixels.begin() + static_cast<long>(at) + 4};
}

TEST(MachineOpenGL, MakesA33CoreContextAndDrawsIntoA1024FramebufferWithDepthAndStencil) {
    const DrawResult result = DrawWithOpenGL();
    ASSERT_EQ(result.error, "");
    EXPECT_GE(result.depthBits, 24);
    EXPECT_GE(result.stencilBits, 8);
    // Read back bottom row first: the red quarter is at the start of the buffer.
    EXPECT_EQ(PixelAt(result, 0, 0), (std::vector<uint8_t>{255, 0, 0, 128}));
    EXPECT_EQ(PixelAt(result, 511, 511), (std::vector<uint8_t>{255, 0, 0, 128}));
    EXPECT_EQ(PixelAt(result, 512, 0), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(result, 1023, 1023), (std::vector<uint8_t>{0, 0, 255, 255}));
}

} // namespace

int main(int argc, char** argv) {
    return quorvane::test::RunTestsIn<QGuiApplication>(argc, argv);
}
