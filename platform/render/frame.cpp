/*
 * Chains a frame's canvas calls in the order they need. The state reset and the camera come before
 * BeginScene; Clear and the render states come after it, since they do nothing outside a scene.
 * dxRenderNode wraps one node's drawing between that start and EndScene.
 */
#include "platform/render/frame.h"

#include "platform/dx/visual_object.h"
#include "platform/render/canvas.h"

namespace quorvane {

bool dxBeginFrame(TdxCanvas& canvas, const TdxCamera& camera, const std::vector<TdxLight*>& lights,
                  TAlphaColor background, bool lit) {
    canvas.ResetState();
    canvas.SetLighting(lit);
    canvas.SetCamera(camera);
    for (TdxLight* light : lights) {
        // Each pointer in lights is dereferenced, so none may be null.
        canvas.AddLight(*light);
    }
    if (!canvas.BeginScene()) {
        return false;
    }
    canvas.Clear(background);
    canvas.SetRenderState(dxSmoothShading);
    canvas.SetRenderState(dxCameraProjection);
    canvas.SetRenderState(dxDepthWriteOn);
    if (lit) {
        canvas.SetRenderState(dxLightingOn);
    }
    return true;
}

bool dxRenderNode(TdxCanvas& canvas, TdxVisualObject& node, const TdxCamera& camera,
                  const std::vector<TdxLight*>& lights, bool lit) {
    if (!dxBeginFrame(canvas, camera, lights, 0, lit)) {
        return false;
    }
    canvas.SetMatrix(node.AbsoluteMatrix());
    node.AssignCanvas(&canvas);
    node.BeforeRender();
    node.Render();
    node.RenderChildren();
    // The canvas is detached again, so the node keeps no pointer to it.
    node.AssignCanvas(nullptr);
    canvas.EndScene();
    return true;
}

} // namespace quorvane
