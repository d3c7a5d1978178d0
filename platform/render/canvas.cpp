/*
 * Holds what one frame draws with and hands each mesh to the target's renderer. SetCamera caches
 * the eye, view and projection, and AddLight collects light links. BeginScene asks the subclass to
 * make its target current and start the renderer's frame. From then on, inScene_ lets Clear, depth
 * writes, DrawMesh and EndScene act; outside a scene they do nothing. DrawMesh packs the cached
 * camera, the enabled lights, the scene ambient and the material's texture into a TdxFrameSetup.
 * PickRay undoes the same view and projection.
 */
#include "platform/render/canvas.h"

#include "platform/dx/bitmap_list.h"
#include "platform/dx/camera.h"
#include "platform/dx/light.h"
#include "platform/dx/mesh.h"
#include "platform/dx/scene.h"
#include "platform/render/color_floats.h"
#include "platform/render/renderer.h"

#include <QOpenGLFunctions_3_3_Core>
#include <cmath>
#include <numbers>

namespace quorvane {

namespace {

// Looking from eye along forward with up as the screen's up (right-handed, as gluLookAt).
TdxMatrix LookAlong(const TdxVector& eye, const TdxVector& forward, const TdxVector& up) {
    // Rows hold points, with the translation in row 3. Example: eye (0,0,5), forward (0,0,-1) and
    // up (0,1,0) give s = (1,0,0), u = (0,1,0), a third axis of (0,0,1) and row 3 = (0,0,-5), so
    // the eye lands at the origin.
    const TdxVector f = dxVectorNormalize(forward);
    const TdxVector s = dxVectorNormalize(dxVectorCross(f, up));
    const TdxVector u = dxVectorCross(s, f);
    TdxMatrix view;
    const TdxVector axes[3] = {s, u, f * -1.0f};
    for (int c = 0; c < 3; ++c) {
        view.m[0][c] = axes[c].x;
        view.m[1][c] = axes[c].y;
        view.m[2][c] = axes[c].z;
        view.m[3][c] = -dxVectorDot(axes[c], eye);
    }
    return view;
}

// f is the cotangent of half the field of view: 45 degrees gives about 2.414, and an 800x600
// target then gives m[0][0] of about 1.81. m[2][3] makes w equal -z, so after the divide zNear
// maps to -1 and zFar to +1.
TdxMatrix Perspective(float fovyDegrees, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovyDegrees * std::numbers::pi_v<float> / 360.0f);
    TdxMatrix p;
    p.m[0][0] = f / aspect;
    p.m[1][1] = f;
    p.m[2][2] = (zFar + zNear) / (zNear - zFar);
    p.m[2][3] = -1;
    p.m[3][2] = 2 * zFar * zNear / (zNear - zFar);
    p.m[3][3] = 0;
    return p;
}

} // namespace

TdxCanvas::TdxCanvas() = default;
TdxCanvas::~TdxCanvas() = default;

void TdxCanvas::ResetState() {
    matrix_ = TdxMatrix::Identity();
    lights_.clear();
    cameraProjection_ = false;
    lightingOn_ = false;
}

void TdxCanvas::SetCamera(const TdxCamera& camera) {
    eye_ = camera.AbsolutePosition();
    const TdxMatrix absolute = camera.AbsoluteMatrix();
    const TdxVector forward = absolute.TransformVector({0, 1, 0});
    const TdxVector up = absolute.TransformVector({0, 0, 1});
    view_ = LookAlong(eye_, forward, up);
    const int width = Width();
    const int height = Height();
    // A target with no size yet falls back to a square aspect. The ratio is fixed here, so a
    // resize needs another SetCamera.
    const float aspect = width > 0 && height > 0 ? static_cast<float>(width) / height : 1.0f;
    projection_ =
        Perspective(TdxCamera::FieldOfView, aspect, TdxCamera::NearDepth, TdxCamera::FarDepth);
}

void TdxCanvas::AddLight(TdxLight& light) {
    lights_.emplace_back(&light);
}

bool TdxCanvas::BeginScene() {
    // Cleared first, so that after a failed start every drawing call stays a no-op.
    inScene_ = false;
    if (!MakeCurrent()) {
        return false;
    }
    TdxRenderer* renderer = Renderer();
    if (!renderer) {
        return false;
    }
    renderer->BeginFrame(Width(), Height());
    // The lighting chosen before the frame is copied in; dxLightingOn can turn it on for this
    // frame only.
    lightingOn_ = lighting_;
    inScene_ = true;
    return true;
}

void TdxCanvas::Clear(TAlphaColor color) {
    TdxRenderer* renderer = inScene_ ? Renderer() : nullptr;
    if (!renderer) {
        return;
    }
    auto& gl = renderer->Gl();
    const TdxColorFloats clear = ColorFloats(color);
    gl.glClearColor(clear.r, clear.g, clear.b, clear.a);
    gl.glClearDepth(1.0);
    gl.glClearStencil(0);
    // glClear honours the depth write mask, so writes are switched on first; otherwise the depth
    // buffer would keep its old values.
    gl.glDepthMask(GL_TRUE);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void TdxCanvas::SetRenderState(TdxRenderState state) {
    switch (state) {
    case dxSmoothShading:
        break; // the only shading there is
    case dxCameraProjection:
        cameraProjection_ = true;
        break;
    case dxDepthWriteOn:
        if (TdxRenderer* renderer = inScene_ ? Renderer() : nullptr) {
            renderer->Gl().glDepthMask(GL_TRUE);
        }
        break;
    case dxLightingOn:
        lightingOn_ = true;
        break;
    }
}

void TdxCanvas::SetMatrix(const TdxMatrix& matrix) {
    matrix_ = matrix;
}

void TdxCanvas::DrawMesh(const TdxMesh& mesh) {
    TdxRenderer* renderer = inScene_ ? Renderer() : nullptr;
    if (!renderer) {
        return;
    }
    SetMatrix(mesh.GeometryMatrix());
    TdxFrameSetup frame;
    frame.view = view_;
    frame.projection = projection_;
    frame.eye = eye_;
    frame.lighting = lightingOn_;
    const TdxScene* scene = mesh.Scene();
    frame.sceneAmbient = scene ? scene->AmbientColor() : 0;
    for (const auto& link : lights_) {
        const TdxLight* light = link.Get();
        if (!light || !light->Enabled()) {
            continue;
        }
        frame.lights.push_back(
            {light->LightType(), light->AbsolutePosition(), light->AbsoluteDirection()});
    }
    const TdxBitmap* texture = nullptr;
    const std::string& name = mesh.Material().Bitmap();
    // A texture is used only when the material names a bitmap and the scene's bitmap list holds
    // that name. Otherwise the mesh is drawn untextured.
    if (!name.empty() && scene && scene->BitmapList()) {
        if (const TdxBitmapStream* item = scene->BitmapList()->Bitmaps().Find(name)) {
            texture = &item->Bitmap();
        }
    }
    renderer->DrawMesh(mesh.Data(), mesh.Material(), texture, matrix_, frame);
}

void TdxCanvas::EndScene() {
    if (!inScene_) {
        return;
    }
    FinishFrame();
    inScene_ = false;
}

void TdxCanvas::PickRay(float x, float y, TdxVector& rayPos, TdxVector& rayDir) const {
    const int width = Width();
    const int height = Height();
    // Pixels map to -1..1 with y flipped: on 800x600, (400, 0) gives (0, 1), the top centre. A
    // zero size yields 0 on that axis.
    const float nx = width > 0 ? 2.0f * x / width - 1.0f : 0.0f;
    const float ny = height > 0 ? 1.0f - 2.0f * y / height : 0.0f;
    // Points are multiplied by view and then projection, so the inverse of that product takes clip
    // points back to world space. The ray starts at the eye, not on the near plane.
    const TdxMatrix inverse = (view_ * projection_).Inverse();
    const TdxVector nearPoint = inverse.TransformPoint({nx, ny, -1});
    const TdxVector farPoint = inverse.TransformPoint({nx, ny, 1});
    rayPos = eye_;
    rayDir = dxVectorNormalize(farPoint - nearPoint);
}

} // namespace quorvane
