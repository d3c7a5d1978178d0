#pragma once

// Whole 3DS model files for import tests, written with the chunk writer: materials first, then
// one named triangle object per mesh.

#include "chunk_writer.h"
#include "temp_folder.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::test {

// A mesh of a model to write: one named triangle object.
struct MeshDescription {
    std::string name = "mesh";
    std::vector<std::array<float, 3>> points;
    std::vector<std::array<uint16_t, 4>> faces; // three corners and the flags word
    std::vector<std::array<float, 2>> uvs;      // no TEX_VERTS chunk when empty
    std::optional<std::vector<uint32_t>> smoothing;
    std::string material; // no material group when empty
    bool hidden = false;
};

// A material of a model to write: its name, diffuse colour and texture file.
struct MaterialDescription {
    std::string name;
    std::array<float, 3> diffuse{};
    std::string map; // no texture map when empty
};

inline void WriteMaterial(ChunkWriter& w, const MaterialDescription& m) {
    w.Begin(MAT_ENTRY).Name(MAT_NAME, m.name);
    w.Begin(MAT_DIFFUSE).ColorF(m.diffuse[0], m.diffuse[1], m.diffuse[2]).End();
    if (!m.map.empty()) {
        w.Begin(MAT_TEXMAP).Name(MAT_MAPNAME, m.map).End();
    }
    w.End();
}

inline void WriteMesh(ChunkWriter& w, const MeshDescription& m) {
    w.Named(NAMED_OBJECT, m.name);
    if (m.hidden) {
        w.Leaf(OBJ_HIDDEN);
    }
    w.Begin(N_TRI_OBJECT).Points(m.points);
    if (!m.uvs.empty()) {
        w.TexVerts(m.uvs);
    }
    w.BeginFaces(m.faces);
    if (!m.material.empty()) {
        std::vector<uint16_t> all(m.faces.size());
        for (size_t i = 0; i < all.size(); ++i) {
            all[i] = static_cast<uint16_t>(i);
        }
        w.MatGroup(m.material, all);
    }
    if (m.smoothing) {
        w.SmoothGroups(*m.smoothing);
    }
    w.End().End().End();
}

inline ChunkWriter Model3DS(const std::vector<MeshDescription>& meshes,
                            const std::vector<MaterialDescription>& materials = {}) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(MDATA);
    for (const MaterialDescription& m : materials) {
        WriteMaterial(w, m);
    }
    for (const MeshDescription& m : meshes) {
        WriteMesh(w, m);
    }
    w.End().End();
    return w;
}

// Writes the file at path with the model's bytes.
inline void WriteModelFile(const std::filesystem::path& path, const ChunkWriter& model) {
    WriteWhole(path, std::string(model.Bytes().begin(), model.Bytes().end()));
}

// A mesh of one triangle spanning the box from lo to hi (its third corner at (lo.x, hi.y,
// hi.z)).
inline MeshDescription BoxTriangle(const std::string& name, std::array<float, 3> lo,
                                   std::array<float, 3> hi) {
    MeshDescription m;
    m.name = name;
    m.points = {lo, {hi[0], lo[1], lo[2]}, {lo[0], hi[1], hi[2]}, hi};
    m.faces = {{0, 1, 2, 0}};
    return m;
}

} // namespace quorvane::test
