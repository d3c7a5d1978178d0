/*
 * Holds a mesh's vertices and triangle indices and replaces them only as a whole, after checking
 * them. Each replacement gets a new revision before the change callback runs.
 */
#include "platform/dx/mesh_data.h"

namespace quorvane {

TdxMeshData::~TdxMeshData() = default;

void TdxMeshData::Assign(std::vector<TdxTexVertexNormal> vertices, std::vector<uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        throw EdxMeshDataError(FormatMessage("Mesh index count %d is not a multiple of 3",
                                             static_cast<long long>(indices.size())));
    }
    // Every check runs before anything is moved, so a throw leaves the current geometry and
    // revision as they were.
    for (const uint32_t index : indices) {
        if (index >= vertices.size()) {
            throw EdxMeshDataError(
                FormatMessage(FormatMessage("Mesh index %d names no vertex (the mesh has %d)",
                                            static_cast<long long>(index)),
                              static_cast<long long>(vertices.size())));
        }
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ++revision_;
    if (onChange_) {
        onChange_();
    }
}

void TdxMeshData::Assign(const TdxMeshData& source) {
    // Assigning from itself is skipped, so it neither bumps the revision nor calls back.
    if (&source != this) {
        Assign(source.vertices_, source.indices_);
    }
}

void TdxMeshData::Clear() {
    // Even a mesh that is already empty gets a new revision.
    Assign({}, {});
}

} // namespace quorvane
