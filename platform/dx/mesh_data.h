#pragma once

#include "platform/exception.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quorvane {

// One vertex: position, normal and texture coordinates, eight 32-bit floats.
struct TdxTexVertexNormal {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    float tu = 0, tv = 0;
};
static_assert(sizeof(TdxTexVertexNormal) == 32);

// Raised by TdxMeshData::Assign for an index array that is not whole triangles or names a
// vertex that does not exist.
class EdxMeshDataError : public Exception {
public:
    using Exception::Exception;
};

// The geometry of a mesh: vertices and triangles as three vertex indices each, drawn as
// indexed triangles. Front faces run clockwise as seen from the side their normals point to.
// Indices are 32-bit on this platform, so a mesh past 65,536 vertices still draws.
class TdxMeshData {
public:
    explicit TdxMeshData(std::function<void()> onChange = {}) : onChange_(std::move(onChange)) {}
    TdxMeshData(const TdxMeshData&) = delete;
    TdxMeshData& operator=(const TdxMeshData&) = delete;
    ~TdxMeshData();

    const std::vector<TdxTexVertexNormal>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }

    // Replaces the geometry with one change. Raises EdxMeshDataError (and keeps the old
    // geometry) when the index count is not a multiple of 3 or an index is not below the
    // vertex count.
    void Assign(std::vector<TdxTexVertexNormal> vertices, std::vector<uint32_t> indices);
    void Assign(const TdxMeshData& source);
    void Clear();

    // Grows by one at every change; the renderer refreshes its buffers when it differs.
    uint64_t Revision() const { return revision_; }

    // Buffers the renderer keeps for this geometry; freed with it.
    struct RenderCache {
        virtual ~RenderCache() = default;
    };
    RenderCache* Cache() const { return cache_.get(); }
    void SetCache(std::unique_ptr<RenderCache> cache) const { cache_ = std::move(cache); }

private:
    std::vector<TdxTexVertexNormal> vertices_;
    std::vector<uint32_t> indices_;
    uint64_t revision_ = 0;
    std::function<void()> onChange_;
    mutable std::unique_ptr<RenderCache> cache_;
};

} // namespace quorvane
