#pragma once

#include "platform/dx/vector.h"

namespace quorvane {

class TdxMesh;

// What the objects of a scene draw on and aim the mouse through. The scene graph holds canvases
// only through this interface; the renderer (platform/render, TdxCanvas) implements it, so the
// scene knows nothing of how it is drawn.
class TdxSceneCanvas {
public:
    virtual ~TdxSceneCanvas() = default;

    // Draws a mesh with its geometry matrix and its material (used by TdxMesh::Render).
    virtual void DrawMesh(const TdxMesh& mesh) = 0;
    // The ray through the pixel (x, y) of the target (origin top left, y downwards) for the
    // canvas's camera: start at the eye, direction of length 1.
    virtual void PickRay(float x, float y, TdxVector& rayPos, TdxVector& rayDir) const = 0;
};

} // namespace quorvane
