#pragma once

// A model's folder that many paths reach: links in it that lead back to the folder itself, and a
// model whose maps are named through long chains of them.

#include "import/3ds/crafted_3ds.h"
#include "import/3ds/model_3ds.h"
#include "temp_folder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::test {

// The map name of map index: the links of the digits of index in base links (so that no two maps
// share a path to a folder), then depth times "s0", then "missing.png", which the folder does not
// hold: "s2/s9/s0/s0/.../missing.png".
inline std::string LinkedMapName(int index, int links, int depth) {
    std::string name;
    for (int rest = index;; rest /= links) {
        name.insert(0, Numbered("s", rest % links) + "/");
        if (rest < links) {
            break;
        }
    }
    for (int i = 0; i < depth; ++i) {
        name += "s0/";
    }
    return name + "missing.png";
}

// Writes into folder files empty files, links links "s0", "s1" ... to ".", and "model.3ds" of
// maps one-triangle meshes, each with a material of its own naming LinkedMapName(i); returns the
// model's path.
inline std::filesystem::path WriteLinkedFolder(const std::filesystem::path& folder, int files,
                                               int links, int maps, int depth) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    for (int i = 0; i < files; ++i) {
        WriteWhole(folder / (Numbered("file", i) + ".png"), "");
    }
    for (int i = 0; i < links; ++i) {
        fs::create_directory_symlink(".", folder / Numbered("s", i));
    }
    std::vector<MeshDescription> meshes;
    std::vector<MaterialDescription> materials;
    for (int i = 0; i < maps; ++i) {
        const MeshDescription mesh = CraftedMesh(i, Numbered("material", i));
        meshes.push_back(mesh);
        materials.push_back({mesh.material, {0.5f, 0.5f, 0.5f}, LinkedMapName(i, links, depth)});
    }
    const fs::path path = folder / "model.3ds";
    WriteModelFile(path, Model3DS(meshes, materials));
    return path;
}

} // namespace quorvane::test
