#pragma once

// A scene as the main window sets it up for an import: a form that owns everything, a scene,
// the model node under it at 1, 1, 1 and a texture list.

#include "import/import_model_file.h"
#include "platform/dx/bitmap_list.h"
#include "platform/dx/dummy.h"
#include "platform/dx/mesh.h"
#include "platform/dx/scene.h"
#include "platform/streams.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane::test {

struct ImportScene {
    ImportScene() { node->SetParent(scene); }

    TComponent form;
    TdxScene* scene = new TdxScene(&form);
    TdxDummy* node = new TdxDummy(&form);
    TdxBitmapList* bitmaps = new TdxBitmapList(&form);

    std::vector<TdxMesh*> Meshes() const {
        std::vector<TdxMesh*> meshes;
        for (TdxObject* child : node->ChildList()) {
            meshes.push_back(dynamic_cast<TdxMesh*>(child));
        }
        return meshes;
    }
    TdxMesh& Mesh(int index) const { return *dynamic_cast<TdxMesh*>(node->Children(index)); }

    // The node is shown again and the scene's update has ended, whatever the import did.
    void ExpectFrameClosed() const {
        EXPECT_TRUE(node->Visible());
        EXPECT_FALSE(scene->IsUpdating());
    }
};

// What a call raised, as its message; "" when it returned.
inline std::string MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

inline constexpr float kTolerance = 1e-5f;

inline void ExpectNear3(const std::array<float, 3>& actual, const std::array<float, 3>& expected,
                        float tolerance = kTolerance) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
    }
}

inline std::array<float, 3> PositionOf(const TdxTexVertexNormal& v) {
    return {v.x, v.y, v.z};
}
inline std::array<float, 3> NormalOf(const TdxTexVertexNormal& v) {
    return {v.nx, v.ny, v.nz};
}
inline std::array<float, 3> SizeOf(const TdxVisualObject& o) {
    return {o.Width(), o.Height(), o.Depth()};
}
inline std::array<float, 3> PlaceOf(TdxVisualObject& o) {
    return {o.Position().X(), o.Position().Y(), o.Position().Z()};
}

// Imports the model file at path into the scene, as the load command does: by its extension.
inline void ImportModelAt(ImportScene& s, const std::filesystem::path& path) {
    TFileStream file(path.string(), TFileMode::fmOpenRead);
    ImportModelFile(file, s.bitmaps, s.node);
}

} // namespace quorvane::test
