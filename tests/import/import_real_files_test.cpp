// Importing every 3DS model of the assimp-testmodels and glmark2-data packages
// (tests/import/real_models.h) and every MD3 model of OpenArena's pak5-TA.pk3: mesh and triangle
// counts as another reader counts them, the model normalised into the unit cube, and test1.3ds
// with its three textures.

#include "import/real_models.h"
#include "platform/text.h"
#include "scene_fixture.h"
#include "temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

struct Expected {
    int meshes;
    int triangles;
    std::string error; // "" for a model that imports
};

// The MD3 models' meshes and triangles as assimp 5 counts them ("assimp info -r"). The two hand
// models hold tags only: assimp refuses them, here they make an empty model.
const std::map<std::string, Expected> kMD3Models = {
    {"models/dpoints/a_blue.md3", {1, 88, ""}},
    {"models/dpoints/a_red.md3", {1, 88, ""}},
    {"models/dpoints/a_white.md3", {1, 88, ""}},
    {"models/dpoints/b_blue.md3", {1, 332, ""}},
    {"models/dpoints/b_red.md3", {1, 332, ""}},
    {"models/dpoints/b_white.md3", {1, 332, ""}},
    {"models/flags/n_flag.md3", {2, 364, ""}},
    {"models/mapobjects/flagbase/blue_base.md3", {1, 276, ""}},
    {"models/mapobjects/flagbase/ntrl_base.md3", {1, 276, ""}},
    {"models/mapobjects/flagbase/red_base.md3", {1, 276, ""}},
    {"models/powerups/ammo.md3", {1, 44, ""}},
    {"models/powerups/ammo/chaingunam.md3", {2, 62, ""}},
    {"models/powerups/ammo/nailgunam.md3", {2, 62, ""}},
    {"models/powerups/ammo/proxmineam.md3", {2, 62, ""}},
    {"models/powerups/ammo_player.md3", {1, 64, ""}},
    {"models/powerups/doubler.md3", {1, 120, ""}},
    {"models/powerups/doubler_player.md3", {1, 64, ""}},
    {"models/powerups/guard.md3", {1, 148, ""}},
    {"models/powerups/guard_player.md3", {1, 64, ""}},
    {"models/powerups/harvester/harvester.md3", {1, 276, ""}},
    {"models/powerups/kamikazi.md3", {2, 236, ""}},
    {"models/powerups/obelisk/obelisk.md3", {1, 276, ""}},
    {"models/powerups/orb/b_orb.md3", {2, 236, ""}},
    {"models/powerups/orb/r_orb.md3", {2, 236, ""}},
    {"models/powerups/overload_base.md3", {1, 276, ""}},
    {"models/powerups/overload_energy.md3", {1, 80, ""}},
    {"models/powerups/overload_lights.md3", {1, 436, ""}},
    {"models/powerups/overload_target.md3", {1, 24, ""}},
    {"models/powerups/pop.md3", {2, 46, ""}},
    {"models/powerups/scout.md3", {1, 204, ""}},
    {"models/powerups/scout_player.md3", {1, 64, ""}},
    {"models/weaphits/kamboom2.md3", {24, 204, ""}},
    {"models/weaphits/kamwave.md3", {3, 384, ""}},
    {"models/weaphits/nail.md3", {1, 20, ""}},
    {"models/weaphits/proxmine.md3", {3, 390, ""}},
    {"models/weaphits/proxmineb.md3", {3, 390, ""}},
    {"models/weapons/nailgun/nailgun.md3", {2, 775, ""}},
    {"models/weapons/nailgun/nailgun_flash.md3", {1, 16, ""}},
    {"models/weapons/proxmine/proxmine.md3", {1, 376, ""}},
    {"models/weapons/proxmine/proxmine_hand.md3", {0, 0, ""}},
    {"models/weapons/vulcan/vulcan.md3", {1, 259, ""}},
    {"models/weapons/vulcan/vulcan_barrel.md3", {1, 618, ""}},
    {"models/weapons/vulcan/vulcan_flash.md3", {1, 108, ""}},
    {"models/weapons/vulcan/vulcan_hand.md3", {0, 0, ""}},
};

// Every model of the two tables, by its name in them.
std::map<std::string, Expected> AllModels() {
    std::map<std::string, Expected> models = kMD3Models;
    for (const auto& [name, model] : kReal3DSModels) {
        const int triangles = std::accumulate(model.faces.begin(), model.faces.end(), 0);
        models[name] = {static_cast<int>(model.faces.size()), triangles, model.error};
    }
    return models;
}

class RealModels : public testing::Test {
protected:
    static void SetUpTestSuite() {
        unpacked_ = std::make_unique<TempFolder>();
        const std::string command = "unzip -q -o /usr/share/games/openarena/baseoa/pak5-TA.pk3 "
                                    "'models/*' -d '" +
                                    unpacked_->Path().string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite() { unpacked_.reset(); }

    // Every model file of the three sets, by its name in the table.
    static std::map<std::string, fs::path> Files() {
        const fs::path& unpacked = unpacked_->Path();
        return ModelFilesUnder({
            {kAssimpModels, kPackagedModels},
            {kGlmarkModels, kPackagedModels},
            {unpacked / "models", unpacked},
        });
    }

    static std::unique_ptr<TempFolder> unpacked_;
};

std::unique_ptr<TempFolder> RealModels::unpacked_;

// Every model file installed and every model of the tables: a file the tables have no counts for
// fails, and so does a model of the tables whose file is missing, so that no model goes
// unimported unnoticed.
TEST_F(RealModels, ImportIntoTheUnitCubeWithTheCountsOfAnotherReader) {
    const std::map<std::string, Expected> models = AllModels();
    const std::map<std::string, fs::path> files = Files();
    std::set<std::string> names;
    for (const auto& [name, model] : models) {
        names.insert(name);
    }
    for (const auto& [name, path] : files) {
        names.insert(name);
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto expected = models.find(name);
        const auto file = files.find(name);
        if (expected == models.end()) {
            ADD_FAILURE() << "a model file the tables have no counts for";
            continue;
        }
        if (file == files.end()) {
            ADD_FAILURE() << "the file" << kModelsInstallHint;
            continue;
        }
        const fs::path& path = file->second;
        ImportScene s;
        EXPECT_EQ(MessageOf([&] { ImportModelAt(s, path); }), expected->second.error);
        s.ExpectFrameClosed();
        const auto meshes = s.Meshes();
        EXPECT_EQ(static_cast<int>(meshes.size()), expected->second.meshes);
        int triangles = 0;
        for (TdxMesh* mesh : meshes) {
            triangles += mesh->Data().TriangleCount();
        }
        EXPECT_EQ(triangles, expected->second.triangles);

        const float node[3] = {s.node->Width(), s.node->Height(), s.node->Depth()};
        EXPECT_NEAR(std::max({node[0], node[1], node[2]}), 1.0f, 1e-5f);
        int outside = 0;
        for (TdxMesh* mesh : meshes) {
            const auto size = SizeOf(*mesh);
            const auto place = PlaceOf(*mesh);
            for (const TdxTexVertexNormal& v : mesh->Data().Vertices()) {
                const auto local = PositionOf(v);
                for (int axis = 0; axis < 3; ++axis) {
                    const float inNode = place[axis] + local[axis] * size[axis];
                    outside += std::fabs(local[axis]) > 0.5f + 1e-5f ||
                               std::fabs(inNode) > node[axis] / 2 + 1e-5f;
                }
            }
        }
        EXPECT_EQ(outside, 0) << "vertex coordinates outside the unit cube";
    }
}

TEST_F(RealModels, Test1GetsItsThreeTextures) {
    ImportScene s;
    ImportModelAt(s, kAssimpModels / "3DS/test1.3ds");
    std::set<std::string> names;
    for (int i = 0; i < s.bitmaps->Bitmaps().Count(); ++i) {
        const TdxBitmapStream& item = s.bitmaps->Bitmaps().Items(i);
        names.insert(LowerCaseAscii(item.Name()));
        EXPECT_GT(item.Bitmap().Width(), 0) << item.Name();
    }
    EXPECT_EQ(names, (std::set<std::string>{"cwall02.jpg", "image1.jpg", "image2.jpg"}));
    int textured = 0;
    for (TdxMesh* mesh : s.Meshes()) {
        textured += !mesh->Material().Bitmap().empty();
        EXPECT_NE(s.bitmaps->Bitmaps().Find(mesh->Material().Bitmap()), nullptr);
    }
    EXPECT_EQ(textured, s.bitmaps->Bitmaps().Count());
}

} // namespace
} // namespace quorvane::test
