/*
 * Draws meshes with one shader program and one vertex array object on an OpenGL 3.3 core context.
 * Create builds a renderer only for the current desktop context, and uniform locations are looked
 * up once. Each frame, BeginFrame deletes the names the share group queued and sets the fixed
 * state. DrawMesh then binds the program and vertex array, uploads the mesh's buffers for this
 * share group and points the attributes. It sets the uniforms, binds the texture or none, and
 * draws indexed triangles.
 */
#include "platform/render/renderer.h"

#include "platform/dx/bitmap.h"
#include "platform/dx/material.h"
#include "platform/dx/mesh_data.h"
#include "platform/render/color_floats.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/shaders.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <algorithm>
#include <cstddef>

namespace quorvane {

namespace {

void SetColor3(QOpenGLFunctions_3_3_Core& gl, int location, TAlphaColor color) {
    const TdxColorFloats floats = ColorFloats(color);
    gl.glUniform3f(location, floats.r, floats.g, floats.b);
}

void SetVector(QOpenGLFunctions_3_3_Core& gl, int location, const TdxVector& vector) {
    gl.glUniform3f(location, vector.x, vector.y, vector.z);
}

// The location of element index of the uniform array name.
int ElementLocation(QOpenGLShaderProgram& program, const char* name, int index) {
    return program.uniformLocation(QByteArray(name) + '[' + QByteArray::number(index) + ']');
}

} // namespace

// Returns nullptr when there is no current context, when the context is OpenGL ES or older than
// 3.3, or when the 3.3 core functions are missing. It also returns nullptr when the shaders fail
// to build or link.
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
    if (!program_.addShaderFromSourceCode(QOpenGLShader::Vertex, SceneVertexShader()) ||
        !program_.addShaderFromSourceCode(QOpenGLShader::Fragment, SceneFragmentShader) ||
        !program_.link()) {
        return false;
    }
    FindUniforms();
    return vao_.create();
}

void TdxRenderer::FindUniforms() {
    Uniforms& u = uniforms_;
    u.model = program_.uniformLocation("uModel");
    u.view = program_.uniformLocation("uView");
    u.projection = program_.uniformLocation("uProjection");
    u.normalMatrix = program_.uniformLocation("uNormalMatrix");
    u.diffuse = program_.uniformLocation("uDiffuse");
    u.ambient = program_.uniformLocation("uAmbient");
    u.sceneAmbient = program_.uniformLocation("uSceneAmbient");
    u.eye = program_.uniformLocation("uEye");
    u.lighting = program_.uniformLocation("uLighting");
    u.lightCount = program_.uniformLocation("uLightCount");
    // Each array element has its own location, looked up by name: index 2 asks for uLightType[2].
    // A uniform the linker dropped gets -1, and OpenGL ignores uniform calls at location -1.
    for (int i = 0; i < MaxLights; ++i) {
        u.lightType[i] = ElementLocation(program_, "uLightType", i);
        u.lightPosition[i] = ElementLocation(program_, "uLightPosition", i);
        u.lightDirection[i] = ElementLocation(program_, "uLightDirection", i);
    }
    u.textured = program_.uniformLocation("uTextured");
    // Textures always come through unit 0.
    program_.bind();
    // setUniformValue writes to the bound program, hence the bind and release around it.
    program_.setUniformValue("uTexture", 0);
    program_.release();
}

void TdxRenderer::BeginFrame(int width, int height) {
    // Runs first because the share group's context is current now, so names queued while none was
    // current can finally be deleted.
    if (TdxGpuGroup* group = TdxGpuGroup::Current()) {
        group->Collect(gl_);
    }
    gl_.glViewport(0, 0, width, height);
    gl_.glEnable(GL_DEPTH_TEST);
    gl_.glDepthFunc(GL_LESS);
    gl_.glDepthMask(GL_TRUE);
    // Example on a target cleared to transparent black: red at alpha 0.5 gives colour 0.5*1 +
    // 0.5*0 = 0.5 and alpha 1*0.5 + 0.5*0 = 0.5. The result, (0.5, 0, 0, 0.5), is premultiplied.
    gl_.glEnable(GL_BLEND);
    // Colour blends straight over; alpha accumulates, so a transparent target ends up holding
    // premultiplied colour with the right coverage.
    gl_.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.glEnable(GL_CULL_FACE);
    gl_.glCullFace(GL_BACK);
    // Clockwise triangles face front; counter-clockwise ones are culled as back faces.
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
    // A missing cache, or one of another type, is replaced by a new TdxMeshBuffers attached to the
    // mesh data.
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
    // Both buffers are bound on every draw, even without an upload. The shared vertex array
    // records the element buffer, and SetVertexLayout reads the array buffer bound here.
    gl_.glBindBuffer(GL_ARRAY_BUFFER, entry.vertexBuffer);
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indexBuffer);
    // New buffers and a changed revision both lead to a full re-upload of vertices and indices.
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
    // A return of 0 means no texture, and DrawMesh then draws untextured.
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
    // Changed pixels come with a new cache (TdxBitmap::Changed): a texture is uploaded once.
    if (!entry.uploaded) {
        // Rows are read byte-packed, with no padding assumed at their ends.
        gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap.Width(), bitmap.Height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, bitmap.Bits());
        // Mipmaps are built once, at upload, for the trilinear minification filter. Coordinates
        // outside 0..1 repeat the picture.
        gl_.glGenerateMipmap(GL_TEXTURE_2D);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        entry.uploaded = true;
        group->CountTextureUpload();
    }
    return entry.texture;
}

void TdxRenderer::DrawMesh(const TdxMeshData& data, const TdxMaterial& material,
                           const TdxBitmap* texture, const TdxMatrix& model,
                           const TdxFrameSetup& frame) {
    // A mesh without indices draws nothing and uploads nothing.
    if (data.Indices().empty()) {
        return;
    }
    program_.bind();
    // The binder releases the vertex array when DrawMesh returns; the program stays bound.
    const QOpenGLVertexArrayObject::Binder vertexArray(&vao_);
    // Fails only without a current context, and then nothing is drawn.
    if (!Upload(data)) {
        return;
    }
    SetVertexLayout();
    SetTransforms(model, frame);
    SetMaterialAndLights(material, frame);
    const unsigned textureName = texture ? Texture(*texture) : 0;
    // Texture runs before this flag is set, so a bitmap without pixels, or a context without a
    // group, also draws untextured, with unit 0 bound to nothing.
    gl_.glUniform1i(uniforms_.textured, textureName ? 1 : 0);
    gl_.glActiveTexture(GL_TEXTURE0);
    gl_.glBindTexture(GL_TEXTURE_2D, textureName);

    const bool wireframe = material.FillMode() == dxWireframe;
    // Wireframe is switched on for this draw only. Filled mode, the default BeginFrame sets, is
    // restored afterwards.
    if (wireframe) {
        gl_.glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    gl_.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(data.Indices().size()), GL_UNSIGNED_INT,
                       nullptr);
    if (wireframe) {
        gl_.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
}

void TdxRenderer::SetVertexLayout() {
    constexpr int stride = sizeof(TdxTexVertexNormal);
    // Locations 0, 1 and 2 take the position, normal and texture coordinate from the interleaved
    // TdxTexVertexNormal. The offsets are relative to the array buffer bound in Upload.
    gl_.glEnableVertexAttribArray(0);
    gl_.glEnableVertexAttribArray(1);
    gl_.glEnableVertexAttribArray(2);
    gl_.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(TdxTexVertexNormal, x)));
    gl_.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(TdxTexVertexNormal, nx)));
    gl_.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(TdxTexVertexNormal, tu)));
}

void TdxRenderer::SetTransforms(const TdxMatrix& model, const TdxFrameSetup& frame) {
    gl_.glUniformMatrix4fv(uniforms_.model, 1, GL_FALSE, model.Data());
    gl_.glUniformMatrix4fv(uniforms_.view, 1, GL_FALSE, frame.view.Data());
    gl_.glUniformMatrix4fv(uniforms_.projection, 1, GL_FALSE, frame.projection.Data());
    // Normals go through the inverse transpose; for row vectors that is the inverse read as a
    // column-major matrix.
    const TdxMatrix inverse = model.Inverse();
    // Only the upper 3x3 is taken, so the translation in row 3 plays no part in the normals.
    float normalMatrix[9];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            normalMatrix[c * 3 + r] = inverse.m[r][c];
        }
    }
    gl_.glUniformMatrix3fv(uniforms_.normalMatrix, 1, GL_FALSE, normalMatrix);
}

void TdxRenderer::SetMaterialAndLights(const TdxMaterial& material, const TdxFrameSetup& frame) {
    // Only the diffuse colour carries alpha; the ambient colours send red, green and blue alone.
    const TdxColorFloats diffuse = ColorFloats(material.DiffuseColor());
    gl_.glUniform4f(uniforms_.diffuse, diffuse.r, diffuse.g, diffuse.b, diffuse.a);
    SetColor3(gl_, uniforms_.ambient, material.AmbientColor());
    SetColor3(gl_, uniforms_.sceneAmbient, frame.sceneAmbient);
    SetVector(gl_, uniforms_.eye, frame.eye);
    gl_.glUniform1i(uniforms_.lighting, frame.lighting ? 1 : 0);
    // Lights past MaxLights are ignored, in list order. With lighting off, the count sent is 0,
    // though the first count elements are still filled.
    const int count = std::min(static_cast<int>(frame.lights.size()), MaxLights);
    gl_.glUniform1i(uniforms_.lightCount, frame.lighting ? count : 0);
    for (int i = 0; i < count; ++i) {
        const TdxLightSetup& light = frame.lights[static_cast<size_t>(i)];
        gl_.glUniform1i(uniforms_.lightType[i], light.type);
        SetVector(gl_, uniforms_.lightPosition[i], light.position);
        SetVector(gl_, uniforms_.lightDirection[i], light.direction);
    }
}

} // namespace quorvane
