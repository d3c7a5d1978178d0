#pragma once

namespace quorvane {

// GLSL 3.30 core sources of the scene shader.
extern const char* const SceneVertexShader;
extern const char* const SceneFragmentShader;

} // namespace quorvane
