// The 3DS reader on files that no one here wrote (tests/import/real_models.h).

#include "import/3ds/errors.h"
#include "import/3ds/file.h"
#include "import/real_models.h"
#include "platform/streams.h"
#include "platform/text.h"
#include "reader_fixture.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

// Keeps the stream and the reader together, and the constructor loads the whole file and then
// reads it. The stream is declared first, so it is built before the reader and destroyed after it.
// Any error from the load leaves the constructor.
struct Opened {
    explicit Opened(const fs::path& path) {
        stream.LoadFromFile(path.string());
        file.LoadFromStream(stream);
    }
    TMemoryStream stream;
    TFile3DS file;
};

// Models listed with an expected error are left to InvalidFilesGiveAClearError. For every other
// model, the mesh count must equal the number of listed face counts, and each mesh must match its
// count in order.
TEST(RealFiles, EveryModelLoadsWithTheExpectedMeshesAndFaces) {
    for (const auto& [name, model] : kReal3DSModels) {
        if (!model.error.empty()) {
            continue; // InvalidFilesGiveAClearError reads it
        }
        const fs::path path = kPackagedModels / name;
        SCOPED_TRACE(path.string());
        ASSERT_TRUE(fs::exists(path)) << path << kModelsInstallHint;
        Opened opened(path);
        TObjectList& objects = opened.file.Objects();
        ASSERT_EQ(objects.GetMeshCount(), static_cast<int32_t>(model.faces.size()));
        for (size_t i = 0; i < model.faces.size(); ++i) {
            const TMesh3DS& mesh = *objects.GetMesh(static_cast<int32_t>(i));
            EXPECT_EQ(mesh.FaceCount, model.faces[i]) << mesh.Name;
            // This is asserted before the loop, so the loop visits exactly the counted faces.
            // Every corner of a face must then name a vertex below VertexCount.
            ASSERT_EQ(mesh.Faces.size(), mesh.FaceCount);
            for (const TFace3DS& face : mesh.Faces) {
                ASSERT_LT(std::max({face.V1, face.V2, face.V3}), mesh.VertexCount) << mesh.Name;
            }
        }
        // Every index below GetCount must give a material, never a null pointer.
        for (int32_t i = 0; i < opened.file.Materials().GetCount(); ++i) {
            EXPECT_NE(opened.file.Materials().GetMaterial(i), nullptr);
        }
    }
}

TEST(RealFiles, MaterialsAndTheirMapsByName) {
    const fs::path path = kAssimpModels / "3DS/test1.3ds";
    ASSERT_TRUE(fs::exists(path)) << path << kModelsInstallHint;
    Opened opened(path);
    TMaterialList& materials = opened.file.Materials();
    ASSERT_EQ(materials.GetCount(), 3);
    const TMaterial3DS* material = materials.GetMaterialByName("1 - DEFAULT");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->TextureMap.Map.MapName, "CWALL02.JPG");
    const TMesh3DS& box = *opened.file.Objects().GetMesh(0);
    ASSERT_EQ(box.MaterialGroupCount, 1);
    // The mesh's single material group must name a material in the file's list.
    EXPECT_NE(materials.GetMaterialByName(box.MaterialGroups[0].MaterialName), nullptr);
}

// Broken files end in the reader's error or the stream's, never in a crash or a hang.
TEST(RealFiles, InvalidFilesGiveAClearError) {
    const fs::path folder = kAssimpModels / "invalid";
    ASSERT_TRUE(fs::is_directory(folder)) << folder << kModelsInstallHint;
    int models = 0;
    // Only files whose lowered extension is ".3ds" are counted in models, so the final check fails
    // if the folder holds none.
    for (const fs::path& path : FilesUnder(folder)) {
        SCOPED_TRACE(path.string());
        TMemoryStream stream;
        stream.LoadFromFile(path.string());
        TFile3DS file;
        // The checks inside the lambda run only when the load returns; a raised error skips them.
        const std::string error = ErrorOf([&] {
            file.LoadFromStream(stream);
            // What is not a 3DS file at all holds nothing.
            EXPECT_EQ(file.Objects().GetMeshCount(), 0);
            EXPECT_EQ(file.Materials().GetCount(), 0);
        });
        if (LowerExtension(path.string()) == ".3ds") {
            ++models;
            // rfind at position 0 tests a prefix, so this accepts any reader message. A non-model
            // file may only load empty or fail on the stream.
            EXPECT_TRUE(error == kStreamReadError || error.rfind("E3DSError: ", 0) == 0) << error;
        } else {
            EXPECT_TRUE(error.empty() || error == kStreamReadError) << error;
        }
    }
    EXPECT_GT(models, 0);
}

TEST(RealFiles, EveryPrefixOfAModelEndsInALoadOrAClearError) {
    const fs::path path = kAssimpModels / "3DS/cube_with_diffuse_texture.3DS";
    ASSERT_TRUE(fs::exists(path)) << path << kModelsInstallHint;
    TMemoryStream whole;
    whole.LoadFromFile(path.string());
    const std::vector<uint8_t> bytes = whole.TakeBytes();
    int failed = 0;
    // The lengths run from 0 to one short of the file, so the complete file is never read here.
    for (size_t length = 0; length < bytes.size(); ++length) {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<int64_t>(length));
        TFile3DS file;
        const std::string error = ErrorOf([&] {
            file.LoadFromStream(stream);
            for (int32_t i = 0; i < file.Objects().GetMeshCount(); ++i) {
                file.Objects().GetMesh(i);
            }
            for (int32_t i = 0; i < file.Materials().GetCount(); ++i) {
                file.Materials().GetMaterial(i);
            }
        });
        // An EListError or a generic Exception, as ErrorOf reports them, fails the test at that
        // length.
        ASSERT_TRUE(error.empty() || error == kStreamReadError ||
                    error.rfind("E3DSError: ", 0) == 0)
            << length << ": " << error;
        failed += error.empty() ? 0 : 1;
    }
    // More than half of the prefixes must raise. With integer division, a 1001-byte file needs at
    // least 501 failures, more than 500.
    EXPECT_GT(failed, static_cast<int>(bytes.size()) / 2);
}

} // namespace
} // namespace quorvane::test
