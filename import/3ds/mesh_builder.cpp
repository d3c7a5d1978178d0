/*
 * Builds drawable vertex and index arrays from one TMesh3DS, splitting file vertices where
 * smoothing groups differ. Build checks the faces and copies positions and texture coordinates. It
 * then hands each face corner to TakeCorner, which reuses the file vertex, reuses an earlier
 * vertex of the same group, or has AddCopy make a new one. used_, groupHead_ and groupEntries_ are
 * reset at the start of each Build and shared by these calls.
 */
#include "import/3ds/mesh_builder.h"

#include "import/3ds/errors.h"
#include "import/3ds/mesh.h"
#include "platform/dx/vector.h"

#include <bit>

namespace quorvane {

namespace {

TdxVector PositionOf(const TPoint3DS& p) {
    return {p.X, p.Y, p.Z};
}

void AddNormal(TdxTexVertexNormal& v, const TdxVector& n) {
    v.nx += n.x;
    v.ny += n.y;
    v.nz += n.z;
}

void SetNormal(TdxTexVertexNormal& v, const TdxVector& n) {
    v.nx = n.x;
    v.ny = n.y;
    v.nz = n.z;
}

} // namespace

TBuiltMesh3DS TMeshBuilder3DS::Build(const TMesh3DS& mesh) {
    const size_t vertexCount = mesh.Vertices.size();
    // All indices are checked before any state is touched, so the loops below can index Vertices
    // and used_ without bounds checks.
    for (const TFace3DS& face : mesh.Faces) {
        if (face.V1 >= vertexCount || face.V2 >= vertexCount || face.V3 >= vertexCount) {
            ShowError(const3ds::error3ds_invalid_chunk);
        }
    }

    vertices_.clear();
    // Each corner adds at most one copy. For example, 4 vertices and 2 faces need at most 4 + 6 =
    // 10 entries.
    vertices_.reserve(vertexCount + 3 * mesh.Faces.size());
    vertices_.resize(vertexCount);
    const bool textured = !mesh.TexVertices.empty();
    for (size_t i = 0; i < vertexCount; ++i) {
        TdxTexVertexNormal& v = vertices_[i];
        v.x = mesh.Vertices[i].X;
        v.y = mesh.Vertices[i].Y;
        v.z = mesh.Vertices[i].Z;
        // Vertices past the end of TexVertices keep their default texture coordinates. V is
        // flipped, so 0.25 becomes 0.75.
        if (textured && i < mesh.TexVertices.size()) {
            v.tu = mesh.TexVertices[i].U;
            v.tv = 1.0f - mesh.TexVertices[i].V;
        }
    }

    used_.assign(vertexCount, 0);
    hasMasks_ = !mesh.SmoothGroups.empty();
    groupHead_.assign(hasMasks_ ? vertexCount : 0, -1);
    groupEntries_.clear();

    std::vector<uint32_t> indices(3 * mesh.Faces.size());
    for (size_t f = 0; f < mesh.Faces.size(); ++f) {
        const TFace3DS& face = mesh.Faces[f];
        const TdxVector p0 = PositionOf(mesh.Vertices[face.V1]);
        const TdxVector p1 = PositionOf(mesh.Vertices[face.V2]);
        const TdxVector p2 = PositionOf(mesh.Vertices[face.V3]);
        // The cross product is left unnormalised, so larger faces weigh more when normals are
        // summed.
        const TdxVector normal = dxVectorCross(p0 - p1, p2 - p1);
        const uint32_t mask = hasMasks_ && f < mesh.SmoothGroups.size() ? mesh.SmoothGroups[f] : 0;
        // Only the lowest set bit counts. Masks 0b0110 and 0b0010 both give group 1 and share
        // vertices, while 0b0110 and 0b0100 do not.
        const int group = mask != 0 ? std::countr_zero(mask) : -1;
        const uint32_t c0 = TakeCorner(face.V1, normal, group);
        const uint32_t c1 = TakeCorner(face.V2, normal, group);
        const uint32_t c2 = TakeCorner(face.V3, normal, group);
        indices[3 * f] = c0;
        // The second and third corners are swapped, which reverses each triangle's winding.
        indices[3 * f + 1] = c2;
        indices[3 * f + 2] = c1;
    }

    for (TdxTexVertexNormal& v : vertices_) {
        v.nx = -v.nx;
        v.ny = -v.ny;
        v.nz = -v.nz;
    }
    // vertices_ is moved out; the next Build clears it before use.
    return {std::move(vertices_), std::move(indices)};
}

uint32_t TMeshBuilder3DS::TakeCorner(uint32_t v, const TdxVector& normal, int group) {
    // The first corner to name v takes the file vertex itself and sets its normal rather than
    // adding to it.
    if (!used_[v]) {
        used_[v] = 1;
        SetNormal(vertices_[v], normal);
        if (group >= 0) {
            groupEntries_.push_back({group, v, groupHead_[v]});
            groupHead_[v] = static_cast<int32_t>(groupEntries_.size() - 1);
        }
        return v;
    }
    // A corner without a group never shares a used vertex. Because an ungrouped first use records
    // no entry, a later grouped face that names v gets a copy too.
    if (group < 0) {
        return AddCopy(v, normal);
    }
    // Entries are prepended, so this walks v's groups newest first until one matches.
    for (int32_t e = groupHead_[v]; e >= 0; e = groupEntries_[static_cast<size_t>(e)].next) {
        const GroupEntry& entry = groupEntries_[static_cast<size_t>(e)];
        if (entry.group == group) {
            AddNormal(vertices_[entry.vertex], normal);
            return entry.vertex;
        }
    }
    const uint32_t copy = AddCopy(v, normal);
    groupEntries_.push_back({group, copy, groupHead_[v]});
    groupHead_[v] = static_cast<int32_t>(groupEntries_.size() - 1);
    return copy;
}

uint32_t TMeshBuilder3DS::AddCopy(uint32_t v, const TdxVector& normal) {
    TdxTexVertexNormal copy = vertices_[v];
    SetNormal(copy, normal);
    vertices_.push_back(copy);
    return static_cast<uint32_t>(vertices_.size() - 1);
}

} // namespace quorvane
