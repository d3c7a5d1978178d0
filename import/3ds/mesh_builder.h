#pragma once

#include "platform/dx/mesh_data.h"
#include "platform/dx/vector.h"

#include <cstdint>
#include <vector>

namespace quorvane {

struct TMesh3DS;

// The vertex and index arrays of one 3DS mesh, before the unit-cube step.
struct TBuiltMesh3DS {
    std::vector<TdxTexVertexNormal> Vertices;
    std::vector<uint32_t> Indices;
};

// Turns 3DS meshes into drawable arrays, one mesh per call of Build; the working state is
// re-made for every mesh. The vertices are the file's in file order (texture coordinates
// (u, 1 - v)), then the copies that vertex splitting made: a corner shares a vertex with the
// earlier faces whose smoothing masks have the same lowest set bit, and their (unnormalised)
// face normals add up; a face with mask 0, or any face of a mesh without masks, gets vertices
// of its own. Triangles run in the opposite order to the file's faces and the normals are
// negated, so that seen from where a normal points its triangle runs clockwise.
class TMeshBuilder3DS {
public:
    // Raises E3DSError (invalid chunk) when a face names a vertex that does not exist.
    TBuiltMesh3DS Build(const TMesh3DS& mesh);

private:
    // The vertex that a face corner naming file vertex v takes; group is the lowest set bit of
    // the face's smoothing mask, or -1 when there is none.
    uint32_t TakeCorner(uint32_t v, const TdxVector& normal, int group);
    uint32_t AddCopy(uint32_t v, const TdxVector& normal);

    // One entry of a file vertex's group map: the vertex standing for it in a smoothing group.
    struct GroupEntry {
        int32_t group;
        uint32_t vertex;
        int32_t next; // the vertex's next entry, or -1
    };

    std::vector<TdxTexVertexNormal> vertices_;
    std::vector<uint8_t> used_;
    std::vector<int32_t> groupHead_; // per file vertex: its first entry, or -1
    std::vector<GroupEntry> groupEntries_;
    bool hasMasks_ = false;
};

} // namespace quorvane
