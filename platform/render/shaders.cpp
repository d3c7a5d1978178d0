#include "platform/render/shaders.h"

namespace quorvane {

namespace {

// Smooth (Gouraud) shading: the lighting is worked out per vertex and interpolated. Each light
// has a grey ambient term and white diffuse and specular terms. Directional lights shine along
// their direction; point lights from their position; spot lights from there within 45 degrees
// of their direction. Normals are normalised here, so meshes may store them at any length.
// The source follows the version line and the declaration of MaxLights.
const char* const SceneVertexShaderBody = R"(
const vec3 LightAmbient = vec3(0.2);
const vec3 MaterialSpecular = vec3(0.25);
const float Shininess = 20.0;
const float SpotCutoff = 0.70710678;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uDiffuse;
uniform vec3 uAmbient;
uniform vec3 uSceneAmbient;
uniform bool uLighting;
uniform int uLightCount;
uniform int uLightType[MaxLights];
uniform vec3 uLightPosition[MaxLights];
uniform vec3 uLightDirection[MaxLights];
uniform vec3 uEye;
out vec3 vColor;
out vec3 vSpecular;
out vec2 vTexCoord;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    gl_Position = uProjection * uView * world;
    vTexCoord = aTexCoord;
    vSpecular = vec3(0.0);
    if (!uLighting) {
        vColor = uDiffuse.rgb;
        return;
    }
    vec3 toEye = normalize(uEye - world.xyz);
    vec3 normal = uNormalMatrix * aNormal;
    float len = length(normal);
    vec3 n = len > 1e-20 ? normal / len : toEye;
    vec3 color = uSceneAmbient * uAmbient;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l;
        float reach = 1.0;
        if (uLightType[i] == 0) {
            l = -uLightDirection[i];
        } else {
            l = normalize(uLightPosition[i] - world.xyz);
            if (uLightType[i] == 2 && dot(-l, uLightDirection[i]) < SpotCutoff) {
                reach = 0.0;
            }
        }
        color += LightAmbient * uAmbient;
        float diffuse = max(dot(n, l), 0.0);
        color += reach * diffuse * uDiffuse.rgb;
        if (diffuse > 0.0) {
            vSpecular += reach * MaterialSpecular *
                         pow(max(dot(n, normalize(l + toEye)), 0.0), Shininess);
        }
    }
    vColor = min(color, vec3(1.0));
}
)";

} // namespace

QByteArray SceneVertexShader() {
    return "#version 330 core\nconst int MaxLights = " + QByteArray::number(MaxLights) + ";" +
           SceneVertexShaderBody;
}

// The texture modulates the lit colour; the specular highlight goes on top.
const char* const SceneFragmentShader = R"(#version 330 core
in vec3 vColor;
in vec3 vSpecular;
in vec2 vTexCoord;
uniform vec4 uDiffuse;
uniform bool uTextured;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 texel = uTextured ? texture(uTexture, vTexCoord) : vec4(1.0);
    fragColor = vec4(min(vColor * texel.rgb + vSpecular, vec3(1.0)), uDiffuse.a * texel.a);
}
)";

} // namespace quorvane
