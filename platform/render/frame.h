#pragma once

#include "platform/color.h"

#include <vector>

namespace quorvane {

class TdxCamera;
class TdxCanvas;
class TdxLight;
class TdxVisualObject;

// Starts a frame on canvas: forgets the state of the last one, takes the camera and the lights
// (lighting the shapes only when lit), makes the target current, clears it to background and sets
// the states every frame draws with (smooth shading, the camera's projection, depth writes, and
// lighting when lit). False when the canvas has no OpenGL context: nothing may be drawn then.
// The objects' Render calls and the canvas's EndScene follow.
bool dxBeginFrame(TdxCanvas& canvas, const TdxCamera& camera, const std::vector<TdxLight*>& lights,
                  TAlphaColor background, bool lit = true);

// One whole frame of node and its children alone, on a transparent background, as the previews
// are rendered: node drawn with its absolute matrix through the camera. False without an OpenGL
// context.
bool dxRenderNode(TdxCanvas& canvas, TdxVisualObject& node, const TdxCamera& camera,
                  const std::vector<TdxLight*>& lights, bool lit = true);

} // namespace quorvane
