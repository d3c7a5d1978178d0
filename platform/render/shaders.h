#pragma once

#include <QByteArray>

namespace quorvane {

// The most lights one draw takes: the scene shader's light arrays have this many entries.
constexpr int MaxLights = 8;

// GLSL 3.30 core sources of the scene shader.
QByteArray SceneVertexShader();
extern const char* const SceneFragmentShader;

} // namespace quorvane
