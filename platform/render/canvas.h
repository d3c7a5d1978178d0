#pragma once

#include "platform/color.h"
#include "platform/dx/component.h"
#include "platform/dx/matrix.h"
#include "platform/dx/scene_canvas.h"

#include <memory>
#include <vector>

namespace quorvane {

class TdxCamera;
class TdxLight;
class TdxRenderer;

enum TdxRenderState {
    dxSmoothShading,
    // Loads the projection and view of the camera given to SetCamera.
    dxCameraProjection,
    dxDepthWriteOn,
    dxLightingOn,
};

// Draws a scene with OpenGL 3.3 into a target: the buffer of a TdxOffscreenBitmap (read back
// into its Bits) or a view widget. A frame runs BeginScene, Clear, SetRenderState, SetMatrix,
// the objects' Render, EndScene.
class TdxCanvas : public TdxSceneCanvas {
public:
    ~TdxCanvas() override;
    TdxCanvas(const TdxCanvas&) = delete;
    TdxCanvas& operator=(const TdxCanvas&) = delete;

    // The target's size in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Forgets the cached render states, sets the model matrix to identity, empties the light
    // list and clears the current material.
    void ResetState();
    // Read by BeginScene: with lighting on, the lights of the list light the shapes.
    bool Lighting() const { return lighting_; }
    void SetLighting(bool lighting) { lighting_ = lighting; }
    // Eye at the camera's absolute position, looking along its own Y axis with its Z axis up;
    // perspective with a 45-degree vertical field of view, the target's width-to-height ratio
    // and depths 1 to 1000. Taken at the call: later moves of the camera need another call.
    void SetCamera(const TdxCamera& camera);
    // Appends a light to the list (a reference; a freed light drops out).
    void AddLight(TdxLight& light);

    // Makes the target current and sets the defaults: depth test and writes, smooth shading,
    // filled polygons, alpha blending, texturing, normals normalised, clockwise front faces,
    // back faces culled. False when there is no OpenGL context; nothing may be drawn then.
    bool BeginScene();
    // Colour buffer := color (0xAARRGGBB; 0 is transparent black), depth := 1, stencil := 0.
    void Clear(TAlphaColor color);
    void SetRenderState(TdxRenderState state);
    // The model matrix for the following drawing.
    void SetMatrix(const TdxMatrix& matrix);
    const TdxMatrix& Matrix() const { return matrix_; }
    // Draws a mesh with its geometry matrix and its material (used by TdxMesh::Render).
    void DrawMesh(const TdxMesh& mesh) override;
    // Finishes the frame; an off-screen target is read back into its bitmap's Bits.
    void EndScene();
    bool InScene() const { return inScene_; }

    // The ray through the pixel (x, y) of the target (origin top left, y downwards) for the
    // projection of the last SetCamera: start at the eye, direction of length 1.
    void PickRay(float x, float y, TdxVector& rayPos, TdxVector& rayDir) const override;

    const TdxMatrix& ViewMatrix() const { return view_; }
    const TdxMatrix& ProjectionMatrix() const { return projection_; }

protected:
    TdxCanvas();
    // Makes the target's context current and binds its framebuffer; false without a context.
    virtual bool MakeCurrent() = 0;
    virtual void FinishFrame() = 0;
    // The renderer of the current context (made by MakeCurrent), or nullptr.
    virtual TdxRenderer* Renderer() = 0;

private:
    bool lighting_ = false;
    bool inScene_ = false;
    bool cameraProjection_ = false;
    bool lightingOn_ = false;
    TdxMatrix matrix_;
    TdxMatrix view_;
    TdxMatrix projection_;
    TdxVector eye_;
    std::vector<TComponentLink<TdxLight>> lights_;
};

} // namespace quorvane
