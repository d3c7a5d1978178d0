#pragma once

#include "import/md3/record_array.h"

#include <array>
#include <cstdint>

namespace quorvane {

// The records of an MD3 model file, held as the file stores them (little-endian on disk,
// decoded field by field). The sizes in the comments are those in the file.

struct TMD3Header { // 108 bytes
    std::array<char, 4> Ident{};
    int32_t Version = 0;
    std::array<char, 64> Name{};
    int32_t Flags = 0;
    int32_t NumFrames = 0;
    int32_t NumTags = 0;
    int32_t NumSurfaces = 0;
    int32_t NumSkins = 0;
    int32_t OfsFrames = 0;
    int32_t OfsTags = 0;
    int32_t OfsSurfaces = 0;
    int32_t OfsEnd = 0;
};

struct TMD3Bone { // 56 bytes: one frame
    std::array<float, 3> BoxMin{};
    std::array<float, 3> BoxMax{};
    std::array<float, 3> LocalOrigin{};
    float Radius = 0;
    std::array<char, 16> Name{};
};

struct TMD3Tag { // 112 bytes: one tag of one frame
    std::array<char, 64> Name{};
    std::array<float, 3> Origin{};
    std::array<std::array<float, 3>, 3> Axis{};
};

struct TMD3Skin { // 68 bytes: one shader of a surface
    std::array<char, 64> Name{};
    int32_t Index = 0;
};

struct TMD3Face { // 12 bytes: one triangle, indices into one frame's vertices
    std::array<int32_t, 3> VertexIndices{};
};

struct TMD3TexCoord { // 8 bytes
    float S = 0;
    float T = 0;
};

struct TMD3Triangle {                  // 8 bytes: one vertex of one frame
    std::array<int16_t, 3> Position{}; // units of 1/64
    std::array<uint8_t, 2> Normal{};   // packed: byte 0, byte 1
};

struct TMD3MeshHeader { // 108 bytes; offsets count from the surface start
    std::array<char, 4> Ident{};
    std::array<char, 64> Name{};
    int32_t Flags = 0;
    int32_t NumFrames = 0;
    int32_t NumShaders = 0;
    int32_t NumVerts = 0;
    int32_t NumTriangles = 0;
    int32_t OfsTriangles = 0;
    int32_t OfsShaders = 0;
    int32_t OfsST = 0;
    int32_t OfsXYZNormal = 0;
    int32_t OfsEnd = 0;
};

// One surface. Vertices holds NumFrames x NumVerts records, frame after frame.
struct TMD3MeshData {
    TMD3MeshHeader MeshHeader;
    RecordArray<TMD3Skin> Skins;
    RecordArray<TMD3Face> Triangles;
    RecordArray<TMD3TexCoord> TexCoords;
    RecordArray<TMD3Triangle> Vertices;
};

} // namespace quorvane
