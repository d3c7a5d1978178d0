#pragma once

#include "platform/color.h"
#include "platform/dx/matrix.h"
#include "platform/render/shaders.h"

#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <memory>
#include <vector>

class QOpenGLFunctions_3_3_Core;

namespace quorvane {

class TdxBitmap;
class TdxMaterial;
class TdxMeshData;

// One light as the shader takes it, in scene space.
struct TdxLightSetup {
    int type = 0; // TdxLightType
    TdxVector position;
    TdxVector direction; // where it shines, length 1
};

// What stays the same for every object of one frame.
struct TdxFrameSetup {
    TdxMatrix view;
    TdxMatrix projection;
    TdxVector eye;
    bool lighting = false;
    TAlphaColor sceneAmbient = 0;
    std::vector<TdxLightSetup> lights; // enabled lights only
};

// The shader program, vertex layout and draw calls of one OpenGL 3.3 core context. Made and
// freed while its context is current.
class TdxRenderer {
public:
    // Null when the current context offers no OpenGL 3.3 core functions or the shaders fail.
    static std::unique_ptr<TdxRenderer> Create();
    ~TdxRenderer();

    QOpenGLFunctions_3_3_Core& Gl() { return gl_; }
    // Sets the defaults of a frame and deletes names that waited for this context's group.
    void BeginFrame(int width, int height);
    // Draws indexed triangles with the model matrix, the material and, when given, a texture
    // that modulates the colour. The first MaxLights lights of the frame light it.
    void DrawMesh(const TdxMeshData& data, const TdxMaterial& material, const TdxBitmap* texture,
                  const TdxMatrix& model, const TdxFrameSetup& frame);

private:
    // Where the scene shader's uniforms are: looked up once, when the program is linked.
    struct Uniforms {
        int model = -1, view = -1, projection = -1, normalMatrix = -1;
        int diffuse = -1, ambient = -1, sceneAmbient = -1;
        int eye = -1, lighting = -1, lightCount = -1;
        int lightType[MaxLights] = {}, lightPosition[MaxLights] = {},
            lightDirection[MaxLights] = {};
        int textured = -1;
    };

    explicit TdxRenderer(QOpenGLFunctions_3_3_Core& gl) : gl_(gl) {}
    bool Build();
    void FindUniforms();
    bool Upload(const TdxMeshData& data);
    void SetVertexLayout();
    void SetTransforms(const TdxMatrix& model, const TdxFrameSetup& frame);
    void SetMaterialAndLights(const TdxMaterial& material, const TdxFrameSetup& frame);
    unsigned Texture(const TdxBitmap& bitmap);

    QOpenGLFunctions_3_3_Core& gl_;
    QOpenGLShaderProgram program_;
    QOpenGLVertexArrayObject vao_;
    Uniforms uniforms_;
};

} // namespace quorvane
