#include "platform/render/renderer.h"

#include "platform/dx/bitmap.h"
#include "platform/dx/material.h"
#include "platform/dx/mesh_data.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/shaders.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <cstddef>

namespace quorvane {

namespace {

void SetColor3(QOpenGLFunctions_3_3_Core& gl, int location, TAlphaColor color) {
    gl.glUniform3f(location, ((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                   (color & 0xFF) / 255.0f);
}

} // namespace

std::unique_ptr<TdxRenderer> TdxRenderer::Create() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) {
        return nullptr;
    }
    const QSurfaceFormat format = context->format();
    if (context->isOpenGLES() || format.version() < qMakePair(3, 3)) {
        return nullptr;
    }
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(context);
    if (!gl || !gl->initializeOpenGLFunctions()) {
        return nullptr;
    }
    std::unique_ptr<TdxRenderer> renderer(new TdxRenderer(*gl));
    if (!renderer->Build()) {
        return nullptr;
    }
    return renderer;
}

TdxRenderer::~TdxRenderer() = default;

bool TdxRenderer::Build() {
    if (!program_.addShaderFromSourceCode(QOpenGLShader::Vertex, SceneVertexShader) ||
        !program_.addShaderFromSourceCode(QOpenGLShader::Fragment, SceneFragmentShader) ||
        !program_.link()) {
        return false;
    }
    return vao_.create();
}

void TdxRenderer::BeginFrame(int width, int height) {
    if (TdxGpuGroup* group = TdxGpuGroup::Current()) {
        group->Collect(gl_);
    }
    gl_.glViewport(0, 0, width, height);
    gl_.glEnable(GL_DEPTH_TEST);
    gl_.glDepthFunc(GL_LESS);
    gl_.glDepthMask(GL_TRUE);
    gl_.glEnable(GL_BLEND);
    // Colour blends straight over; alpha accumulates, so a transparent target ends up holding
    // premultiplied colour with the right coverage.
    gl_.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.glEnable(GL_CULL_FACE);
    gl_.glCullFace(GL_BACK);
    gl_.glFrontFace(GL_CW);
    gl_.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl_.glDisable(GL_SCISSOR_TEST);
    gl_.glDisable(GL_STENCIL_TEST);
}

bool TdxRenderer::Upload(const TdxMeshData& data) {
    TdxGpuGroup* group = TdxGpuGroup::Current();
    if (!group) {
        return false;
    }
    auto* cache = dynamic_cast<TdxMeshBuffers*>(data.Cache());
    if (!cache) {
        auto made = std::make_unique<TdxMeshBuffers>();
        cache = made.get();
        data.SetCache(std::move(made));
    }
    TdxMeshBuffers::Entry& entry = cache->For(*group);
    if (!entry.vertexBuffer) {
        gl_.glGenBuffers(1, &entry.vertexBuffer);
        gl_.glGenBuffers(1, &entry.indexBuffer);
    }
    gl_.glBindBuffer(GL_ARRAY_BUFFER, entry.vertexBuffer);
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indexBuffer);
    if (!entry.uploaded || entry.revision != data.Revision()) {
        const auto& vertices = data.Vertices();
        const auto& indices = data.Indices();
        gl_.glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(vertices.size() * sizeof(TdxTexVertexNormal)),
                         vertices.data(), GL_STATIC_DRAW);
        gl_.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                         GL_STATIC_DRAW);
        entry.revision = data.Revision();
        entry.uploaded = true;
    }
    return true;
}

unsigned TdxRenderer::Texture(const TdxBitmap& bitmap) {
    TdxGpuGroup* group = TdxGpuGroup::Current();
    if (!group || bitmap.Width() <= 0 || bitmap.Height() <= 0) {
        return 0;
    }
    auto* cache = dynamic_cast<TdxBitmapTexture*>(bitmap.Cache());
    if (!cache) {
        auto made = std::make_unique<TdxBitmapTexture>();
        cache = made.get();
        bitmap.SetCache(std::move(made));
    }
    TdxBitmapTexture::Entry& entry = cache->For(*group);
    if (!entry.texture) {
        gl_.glGenTextures(1, &entry.texture);
    }
    gl_.glBindTexture(GL_TEXTURE_2D, entry.texture);
    if (!entry.uploaded || entry.revision != bitmap.Revision()) {
        gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap.Width(), bitmap.Height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, bitmap.Bits());
        gl_.glGenerateMipmap(GL_TEXTURE_2D);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        entry.revision = bitmap.Revision();
        entry.uploaded = true;
    }
    return entry.texture;
}

void TdxRenderer::DrawMesh(const TdxMeshData& data, const TdxMaterial& material,
                           const TdxBitmap* texture, const TdxMatrix& model,
                           const TdxFrameSetup& frame) {
    if (data.Indices().empty()) {
        return;
    }
    program_.bind();
    vao_.bind();
    if (!Upload(data)) {
        return;
    }
    constexpr int stride = sizeof(TdxTexVertexNormal);
    gl_.glEnableVertexAttribArray(0);
    gl_.glEnableVertexAttribArray(1);
    gl_.glEnableVertexAttribArray(2);
    gl_.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(TdxTexVertexNormal, x)));
    gl_.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(TdxTexVertexNormal, nx)));
    gl_.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(TdxTexVertexNormal, tu)));

    const GLuint id = program_.programId();
    auto at = [&](const char* name) { return gl_.glGetUniformLocation(id, name); };
    gl_.glUniformMatrix4fv(at("uModel"), 1, GL_FALSE, model.Data());
    gl_.glUniformMatrix4fv(at("uView"), 1, GL_FALSE, frame.view.Data());
    gl_.glUniformMatrix4fv(at("uProjection"), 1, GL_FALSE, frame.projection.Data());
    // Normals go through the inverse transpose; for row vectors that is the inverse read as a
    // column-major matrix.
    const TdxMatrix inverse = model.Inverse();
    float normalMatrix[9];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            normalMatrix[c * 3 + r] = inverse.m[r][c];
        }
    }
    gl_.glUniformMatrix3fv(at("uNormalMatrix"), 1, GL_FALSE, normalMatrix);

    const TAlphaColor diffuse = material.DiffuseColor();
    gl_.glUniform4f(at("uDiffuse"), ((diffuse >> 16) & 0xFF) / 255.0f,
                    ((diffuse >> 8) & 0xFF) / 255.0f, (diffuse & 0xFF) / 255.0f,
                    ((diffuse >> 24) & 0xFF) / 255.0f);
    SetColor3(gl_, at("uAmbient"), material.AmbientColor());
    SetColor3(gl_, at("uSceneAmbient"), frame.sceneAmbient);
    gl_.glUniform3f(at("uEye"), frame.eye.x, frame.eye.y, frame.eye.z);
    gl_.glUniform1i(at("uLighting"), frame.lighting ? 1 : 0);
    const int count = std::min(static_cast<int>(frame.lights.size()), MaxLights);
    gl_.glUniform1i(at("uLightCount"), frame.lighting ? count : 0);
    for (int i = 0; i < count; ++i) {
        const TdxLightSetup& light = frame.lights[static_cast<size_t>(i)];
        const std::string index = "[" + std::to_string(i) + "]";
        gl_.glUniform1i(at(("uLightType" + index).c_str()), light.type);
        gl_.glUniform3f(at(("uLightPosition" + index).c_str()), light.position.x, light.position.y,
                        light.position.z);
        gl_.glUniform3f(at(("uLightDirection" + index).c_str()), light.direction.x,
                        light.direction.y, light.direction.z);
    }
    const unsigned textureName = texture ? Texture(*texture) : 0;
    gl_.glUniform1i(at("uTextured"), textureName ? 1 : 0);
    gl_.glActiveTexture(GL_TEXTURE0);
    gl_.glBindTexture(GL_TEXTURE_2D, textureName);
    gl_.glUniform1i(at("uTexture"), 0);

    const bool wireframe = material.FillMode() == dxWireframe;
    if (wireframe) {
        gl_.glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    gl_.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(data.Indices().size()), GL_UNSIGNED_INT,
                       nullptr);
    if (wireframe) {
        gl_.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    vao_.release();
}

} // namespace quorvane
