#pragma once

// 3DS files that are small for how many chunks they hold, of the shapes that an import could pass
// over again for every mesh: many materials before meshes that name a material the file does not
// have, many named objects that are no mesh before the meshes, and one object of many leaf
// chunks before them. Every mesh is one triangle.

#include "chunk_writer.h"
#include "model_3ds.h"

#include <string>

namespace quorvane::test {

// The prefix followed by the number. (Built by appending: GCC 12 warns of overlapping copies,
// wrongly, where a literal and a temporary string are added.)
inline std::string Numbered(const char* prefix, int number) {
    std::string text = prefix;
    text += std::to_string(number);
    return text;
}

// A one-triangle mesh "m<index>" whose material group names material ("" for none).
inline MeshDescription CraftedMesh(int index, const std::string& material) {
    MeshDescription mesh =
        BoxTriangle(Numbered("m", index), {float(index), 0, 0}, {index + 1.0f, 1, 1});
    mesh.material = material;
    return mesh;
}

// materials materials of one-letter names (14 bytes each), then meshes meshes whose material
// group names a material that is not among them.
inline ChunkWriter MaterialsBeforeMissingOnes(int materials, int meshes) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(MDATA);
    for (int i = 0; i < materials; ++i) {
        w.Begin(MAT_ENTRY).Name(MAT_NAME, std::string(1, static_cast<char>('a' + i % 26))).End();
    }
    for (int i = 0; i < meshes; ++i) {
        WriteMesh(w, CraftedMesh(i, "missing"));
    }
    w.End().End();
    return w;
}

// objects named objects of one-letter names (8 bytes each) that hold no triangle mesh, then
// meshes meshes.
inline ChunkWriter ObjectsBeforeMeshes(int objects, int meshes) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(MDATA);
    for (int i = 0; i < objects; ++i) {
        w.Named(NAMED_OBJECT, std::string(1, static_cast<char>('a' + i % 26))).End();
    }
    for (int i = 0; i < meshes; ++i) {
        WriteMesh(w, CraftedMesh(i, ""));
    }
    w.End().End();
    return w;
}

// One named object of leaves leaf chunks (6 bytes each), no mesh, then meshes meshes.
inline ChunkWriter LeavesBeforeMeshes(int leaves, int meshes) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(MDATA).Named(NAMED_OBJECT, "leaves");
    for (int i = 0; i < leaves; ++i) {
        w.Leaf(OBJ_FAST);
    }
    w.End();
    for (int i = 0; i < meshes; ++i) {
        WriteMesh(w, CraftedMesh(i, ""));
    }
    w.End().End();
    return w;
}

} // namespace quorvane::test
