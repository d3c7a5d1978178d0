// Textures of a model in a temporary folder: test1.3ds of assimp-testmodels, whose three maps
// are JPEG files, with a map replaced by a file that would cost far more to decode than it holds
// (its meshes keep their colour alone, or get what the file is worth), or with its maps stored as
// TIFF or WebP under the names the model gives them (read as any other map); and a model in a
// folder that may be entered but not listed, whose maps are still found by their exact names.

#include "import/3ds/model_3ds.h"
#include "import/import_3ds.h"
#include "import/real_models.h"
#include "platform/image/costly_images.h"
#include "platform/streams.h"
#include "platform/text.h"
#include "platform/unprivileged.h"
#include "scene_fixture.h"
#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

const fs::path kTest1 = kAssimpModels / "3DS/test1.3ds";
const std::vector<std::string> kTest1Maps = {"CWALL02.jpg", "IMAGE1.jpg", "IMAGE2.jpg"};

// A TGA header alone (18 bytes) of the given type, bits a pixel and size, then extra bytes.
std::string TgaHeader(int imageType, int bitsPerPixel, int width, int height,
                      const std::string& extra = "") {
    std::string bytes = {0, 0, static_cast<char>(imageType), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const int value : {width, height}) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>(value >> 8);
    }
    bytes += static_cast<char>(bitsPerPixel);
    bytes += '\0';
    return bytes + extra;
}

// Imports the model file at path; per mesh, the name of the texture it got ("" for none), with
// the count of texture items and their sizes checked against it.
struct Textures {
    std::vector<std::string> perMesh;
    std::vector<std::pair<int, int>> sizes; // of the items, in order
};
Textures ImportTextures(const fs::path& path) {
    ImportScene s;
    TMemoryStream stream;
    stream.LoadFromFile(path.string());
    Import3DSModel(path.string(), s.bitmaps, stream, s.node, nullptr);
    Textures textures;
    for (TdxMesh* mesh : s.Meshes()) {
        textures.perMesh.push_back(mesh->Material().Bitmap());
    }
    for (int i = 0; i < s.bitmaps->Bitmaps().Count(); ++i) {
        const TdxBitmap& bitmap = s.bitmaps->Bitmaps().Items(i).Bitmap();
        textures.sizes.emplace_back(bitmap.Width(), bitmap.Height());
    }
    return textures;
}

class RealTextures : public testing::Test {
protected:
    // test1.3ds and its maps copied into a new folder; returns the model's path there.
    fs::path CopyModel(const std::string& name) {
        const fs::path copy = folder_ / name;
        fs::create_directories(copy);
        fs::copy_file(kTest1, copy / kTest1.filename());
        for (const std::string& map : kTest1Maps) {
            fs::copy_file(kTest1.parent_path() / map, copy / map);
        }
        return copy / kTest1.filename();
    }

    // The textures of the model as the package has it: every mesh that names a map gets it.
    static const Textures& Original() {
        static const Textures original = ImportTextures(kTest1);
        return original;
    }

    const TempFolder folder_;
};

// Each once made the import take seconds and gigabytes, or (the third) seconds in the fuzzing
// build. The TGA headers ask for far more pixels than their files hold, and the JPEG files have
// more scans than an image needs: their meshes keep their colour alone. The PNG files hold a
// pixel and megabytes of deflated text, and the JPEG file cut after its scan header makes up its
// pixels: their meshes get the image.
TEST_F(RealTextures, CostlyMapsLoadOnlyAsFarAsTheyAreWorth) {
    struct Case {
        std::string name;
        std::string bytes;
        std::string map;             // the map it replaces
        std::pair<int, int> texture; // its size, 0 x 0 for none
    };
    const std::vector<Case> cases = {
        {"uncompressed header, 16384 x 16384",
         TgaHeader(2, 24, 16384, 16384),
         kTest1Maps[0],
         {0, 0}},
        {"run-length packet, 16384 x 16384",
         TgaHeader(10, 8, 16384, 16384, "\xFF\x10"),
         kTest1Maps[1],
         {0, 0}},
        {"run-length packet, 4863 x 832",
         TgaHeader(10, 8, 4863, 832, "\xFF\x10"),
         kTest1Maps[2],
         {0, 0}},
        {"10 KB JPEG of 1,001 scans", ManyScanJpeg(5792, 5792, 1000), kTest1Maps[0], {0, 0}},
        {"100 KB JPEG of 10,001 scans", ManyScanJpeg(5792, 5792, 10000), kTest1Maps[1], {0, 0}},
        {"77 KB PNG with 79 MB of text", TextPng(10, 7'900'000), kTest1Maps[2], {1, 1}},
        {"385 KB PNG with 395 MB of text", TextPng(50, 7'900'000), kTest1Maps[0], {1, 1}},
        {"JPEG cut after its scan header", CutJpeg(5700, 5700), kTest1Maps[1], {5700, 5700}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const fs::path model = CopyModel("costly" + std::to_string(i));
        WriteWhole(model.parent_path() / c.map, c.bytes);

        const Textures textures = ImportTextures(model);
        ASSERT_EQ(textures.perMesh.size(), Original().perMesh.size());
        const bool textured = c.texture != std::pair(0, 0);
        std::vector<std::pair<int, int>> sizes;
        size_t replacedMeshes = 0;
        for (size_t mesh = 0, item = 0; mesh < textures.perMesh.size(); ++mesh) {
            const std::string& original = Original().perMesh[mesh];
            const bool replaced = SameTextAscii(original, c.map);
            replacedMeshes += replaced;
            EXPECT_EQ(textures.perMesh[mesh], replaced && !textured ? "" : original)
                << "mesh " << mesh;
            if (!original.empty() && (!replaced || textured)) {
                sizes.push_back(replaced ? c.texture : Original().sizes[item]);
            }
            item += !original.empty();
        }
        EXPECT_EQ(textures.sizes, sizes);
        EXPECT_GT(replacedMeshes, 0u) << "no mesh named the replaced map";
    }
}

// ImageMagick writes the JPEG maps as lossy WebP, two of them after the extended header, with the
// colour profile of the JPEG file.
TEST_F(RealTextures, TiffAndWebPMapsUnderTheModelsNamesAreRead) {
    for (const std::string format : {"tiff", "webp"}) {
        SCOPED_TRACE(format);
        const fs::path model = CopyModel(format);
        for (const std::string& map : kTest1Maps) {
            const std::string command = "convert '" + (kTest1.parent_path() / map).string() +
                                        "' '" + format + ":" +
                                        (model.parent_path() / map).string() + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        const Textures textures = ImportTextures(model);
        EXPECT_EQ(textures.perMesh, Original().perMesh);
        EXPECT_EQ(textures.sizes, Original().sizes);
    }
}

// The maps are found without a listing of the folder (which the unprivileged user may not
// read), so only the exact names: a name in other letter case is not found, as it would be in a
// folder that can be listed. What keeps a map inside the model's folder holds there too: a ".."
// part finds nothing, even one that leads back inside, and a link counts where it leads. The
// import runs in a child process, as an unprivileged user where the tests run as root, and
// answers by its exit code.
TEST(UnlistableFolder, YieldsMapsByTheirExactNames) {
    const TempFolder folder;
    const fs::path models = folder / "models";
    fs::create_directories(models / "maps");
    const std::string tga = TgaHeader(2, 24, 2, 1, std::string(6, '\x40'));
    WriteWhole(models / "tex.tga", tga);
    WriteWhole(models / "maps" / "wood.tga", tga);
    WriteWhole(folder / "outside.tga", tga);
    fs::create_directory_symlink("..", models / "up");
    fs::create_symlink(folder / "outside.tga", models / "abs.tga");
    fs::create_symlink("maps/wood.tga", models / "inside.tga");
    fs::permissions(models / "maps", fs::perms(0111));
    fs::permissions(models, fs::perms(0111));

    struct Case {
        std::string map;
        bool found;
    };
    const std::vector<Case> cases = {
        {"tex.tga", true},          // the exact name
        {"maps\\wood.tga", true},   // in a subfolder, "\\" read as "/"
        {"TEX.TGA", false},         // another letter case: no listing to match it in
        {"missing.tga", false},     // no such file
        {"maps/../tex.tga", false}, // a ".." part, though it leads back inside
        {"up/outside.tga", false},  // through a link to the folder above
        {"abs.tga", false},         // a link to a file outside
        {"inside.tga", true},       // a link to a file inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        MeshDescription mesh = BoxTriangle("m", {0, 0, 0}, {1, 1, 1});
        mesh.material = "Skin";
        const ChunkWriter file = Model3DS({mesh}, {{"Skin", {0.2f, 0.4f, 0.6f}, c.map}});
        const std::string path = (models / "model.3ds").string();
        const pid_t child = ::fork();
        if (child == 0) {
            DropRootInChild();
            ImportScene s;
            Import3DSModel(path, s.bitmaps, *file.Stream(), s.node, nullptr);
            const bool textured = s.bitmaps->Bitmaps().Count() == 1 &&
                                  s.Mesh(0).Material().Bitmap() == c.map &&
                                  s.bitmaps->Bitmaps().Items(0).Bitmap().Width() == 2;
            std::_Exit(textured ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), kCannotDropRoot);
        EXPECT_EQ(WEXITSTATUS(status), c.found ? 0 : 1);
    }
}

} // namespace
} // namespace quorvane::test
