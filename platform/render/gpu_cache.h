#pragma once

#include "platform/dx/bitmap.h"
#include "platform/dx/mesh_data.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <vector>

class QOpenGLContext;
class QOpenGLFunctions_3_3_Core;

namespace quorvane {

// The OpenGL names that buffers and textures left behind in one share group of contexts. It
// hangs on Qt's context group as a child object, so it goes when the group goes (and with it
// every name of the group). A name whose owner is freed while no context of the group is
// current waits here until the next frame of the group deletes it.
class TdxGpuGroup : public QObject {
public:
    // The group of the current context (made on first use); nullptr without a current context.
    static TdxGpuGroup* Current();

    void DeleteBuffer(unsigned name);
    void DeleteTexture(unsigned name);
    // Deletes the names that waited; the group's context must be current.
    void Collect(QOpenGLFunctions_3_3_Core& gl);

    // How often pixels went into a texture of the group (TdxRenderer counts each upload).
    uint64_t TextureUploads() const { return textureUploads_; }
    void CountTextureUpload() { ++textureUploads_; }

private:
    explicit TdxGpuGroup(QObject* parent);
    bool IsCurrent() const;

    std::vector<unsigned> buffers_;
    std::vector<unsigned> textures_;
    uint64_t textureUploads_ = 0;
};

// The vertex and index buffers of one mesh geometry, one pair per share group.
class TdxMeshBuffers : public TdxMeshData::RenderCache {
public:
    struct Entry {
        QPointer<TdxGpuGroup> group;
        uint64_t revision = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        bool uploaded = false;
    };
    ~TdxMeshBuffers() override;
    // The entry of the group, made empty when the group has none yet.
    Entry& For(TdxGpuGroup& group);

private:
    std::vector<Entry> entries_;
};

// The texture of one bitmap's pixels, one per share group; bitmaps that share the pixels share it
// (TdxBitmap::Cache), and changed pixels get a new one.
class TdxBitmapTexture : public TdxBitmap::RenderCache {
public:
    struct Entry {
        QPointer<TdxGpuGroup> group;
        unsigned texture = 0;
        bool uploaded = false;
    };
    ~TdxBitmapTexture() override;
    Entry& For(TdxGpuGroup& group);

private:
    std::vector<Entry> entries_;
};

} // namespace quorvane
