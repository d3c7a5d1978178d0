#pragma once

#include "import/3ds/records.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvane {

class TFile3DS;
struct TChunk3DS;
struct TDatabase3DS;

// One material group of a mesh: the faces, by number into Faces, that use the material.
struct TObjMat3DS {
    std::string MaterialName;
    uint16_t FaceCount = 0;
    std::vector<uint16_t> FaceNumbers; // FaceCount entries
};

struct TMapInfo3DS {
    uint16_t MapType = 0;
    float TileX = 0, TileY = 0;
    float CenterX = 0, CenterY = 0, CenterZ = 0;
    float MapScale = 0;
    std::array<float, 12> MapMatrix{};
    float PlanarIconWidth = 0, PlanarIconHeight = 0, CylinderIconHeight = 0;
};

// One triangle mesh of a 3DS file. Every array holds exactly its count of entries, except
// SmoothGroups, which holds one mask per entry of its chunk: readers take
// min(FaceCount, SmoothGroups.size()) of them. Vertex indices and face numbers come from the file
// unchecked; users check them against the arrays.
struct TMesh3DS {
    std::string Name;
    uint8_t Hidden = 0;
    uint8_t LofterVisible = 0;
    uint8_t Matte = 0;
    uint8_t CastsNoShadow = 0;
    uint8_t Fast = 0;
    uint8_t ReceivesNoShadow = 0;
    uint8_t Frozen = 0;
    uint16_t VertexCount = 0;
    std::vector<TPoint3DS> Vertices;
    uint16_t VertexFlagCount = 0;
    std::vector<uint16_t> VertexFlags;
    uint16_t TexVertexCount = 0;
    std::vector<TTexVert3DS> TexVertices;
    uint8_t HasMapInfo = 0;
    TMapInfo3DS MapInfo;
    std::array<float, 12> MeshMatrix{};
    uint16_t FaceCount = 0;
    std::vector<TFace3DS> Faces;
    std::vector<uint32_t> SmoothGroups;
    uint8_t HasBoxMap = 0;
    std::array<std::string, 6> BoxMapNames;
    uint8_t MeshColor = 0;
    uint16_t MaterialGroupCount = 0;
    std::vector<TObjMat3DS> MaterialGroups;
    uint8_t Procedural = 0;
    uint32_t ProcDataSize = 0;
    std::string ProcName;
    std::vector<uint8_t> ProcData;
};

// Array-selection bits of InitMesh, AllocMeshArrays and ReleaseMeshArrays.
inline constexpr uint32_t MESH_VERTICES = 0x01;
inline constexpr uint32_t MESH_TEX_VERTICES = 0x02;
inline constexpr uint32_t MESH_FACES = 0x04;
inline constexpr uint32_t MESH_MATERIAL_GROUPS = 0x08;
inline constexpr uint32_t MESH_SMOOTH_GROUPS = 0x10;
inline constexpr uint32_t MESH_PROC_DATA = 0x20;
inline constexpr uint32_t MESH_VERTEX_FLAGS = 0x40;
inline constexpr uint32_t MESH_ALL_ARRAYS = 0x7F;

// The number of named objects that hold an N_TRI_OBJECT anywhere below them.
int32_t GetMeshCount(TFile3DS& source, TDatabase3DS& database);
// Fills the mesh with the mesh object at index (counting mesh objects only); an index without
// one leaves it cleared. After an error the mesh is cleared too.
void GetMeshByIndex(TMesh3DS& mesh, TFile3DS& source, TDatabase3DS& database, int32_t index);
// Fills the mesh from a NAMED_OBJECT chunk whose direct children hold an N_TRI_OBJECT.
void ReadMeshChunk(TMesh3DS& mesh, TFile3DS& source, TChunk3DS& chunk);
// The first MSH_MAT_GROUP found depth first from the chunk, plus those among its following
// siblings; 0 when there is none.
int32_t CountMatGroups(TChunk3DS* chunk);
void InitMesh(TMesh3DS& mesh, uint16_t vertexCount, uint16_t faceCount, uint16_t initFlags);
// Sizes each selected array to its count (zero-filled; a count of 0 releases it).
void AllocMeshArrays(TMesh3DS& mesh, uint32_t flags);
void ReleaseMeshArrays(TMesh3DS& mesh, uint32_t flags);
// Frees a mesh the lists keep; a null record is ignored.
void ReleaseMesh(std::unique_ptr<TMesh3DS>& mesh);

} // namespace quorvane
