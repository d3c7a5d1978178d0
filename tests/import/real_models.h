#pragma once

// Model files that no one here wrote, from Debian packages that scripts/test installs, with what
// another reader finds in them.

#include "platform/text.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::test {

// The table names the models relative to this folder.
inline const std::filesystem::path kPackagedModels = "/usr/share";
inline const std::filesystem::path kAssimpModels = kPackagedModels / "assimp/models";
inline const std::filesystem::path kGlmarkModels = kPackagedModels / "glmark2/models";

inline const char* const kModelsInstallHint =
    " is missing: install assimp-testmodels and glmark2-data (scripts/test installs them)";

struct Real3DSModel {
    std::vector<int> faces; // of each mesh, in file order
    std::string error;      // the message that reading the file raises; "" for a model
};

// Every 3DS file of assimp-testmodels and glmark2-data, its meshes and faces as assimp 5 counts
// them ("assimp info -r").
inline const std::map<std::string, Real3DSModel> kReal3DSModels = {
    {"assimp/models/3DS/CameraRollAnim.3ds", {{12}, ""}},
    {"assimp/models/3DS/CameraRollAnimWithChildObject.3ds", {{12, 12}, ""}},
    {"assimp/models/3DS/RotatingCube.3DS", {{12}, ""}},
    {"assimp/models/3DS/TargetCameraAnim.3ds", {{12}, ""}},
    {"assimp/models/3DS/cube_with_diffuse_texture.3DS", {{12}, ""}},
    {"assimp/models/3DS/cube_with_specular_texture.3DS", {{12}, ""}},
    {"assimp/models/3DS/cubes_with_alpha.3DS", {{12, 12, 12, 12, 12}, ""}},
    {"assimp/models/3DS/fels.3ds", {{768}, ""}},
    {"assimp/models/3DS/test1.3ds", {{12, 12, 12, 12, 12, 12, 12, 12, 12}, ""}},
    {"assimp/models/invalid/empty.3ds", {{}, "Stream read error"}},
    {"glmark2/models/asteroid-high.3ds", {{48000}, ""}},
    {"glmark2/models/asteroid-low.3ds", {{480}, ""}},
    {"glmark2/models/cat.3ds", {{14348}, ""}},
    {"glmark2/models/cube.3ds", {{12}, ""}},
    {"glmark2/models/horse.3ds", {{7172}, ""}},
};

// Every regular file below the folder, sorted.
inline std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The 3DS and MD3 files below each root folder (the first of each pair), named by their paths
// relative to its base folder (the second).
inline std::map<std::string, std::filesystem::path>
ModelFilesUnder(const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& roots) {
    std::map<std::string, std::filesystem::path> files;
    for (const auto& [root, base] : roots) {
        for (const std::filesystem::path& path : FilesUnder(root)) {
            const std::string extension = LowerExtension(path.string());
            if (extension == ".3ds" || extension == ".md3") {
                files[path.lexically_relative(base).string()] = path;
            }
        }
    }
    return files;
}

} // namespace quorvane::test
