// Models shaped to cost far more than their size, each imported as it is and in a child process
// whose memory is measured: many materials before meshes that name one the file does not have,
// many objects that are no mesh before the meshes, one object of many chunks before them, a
// folder whose maps are named through long chains of links to itself, and MD3 surfaces that
// all lie on the same bytes. Each yields what it holds (or is refused) and takes memory in
// proportion to its file, not to how often the import could pass over the same parts of it.

#include "import/3ds/crafted_3ds.h"
#include "import/linked_folder.h"
#include "import/md3/md3_writer.h"
#include "import/peak_memory.h"
#include "scene_fixture.h"
#include "temp_folder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

fs::path Write3DS(const fs::path& folder, const ChunkWriter& model) {
    const fs::path path = folder / "model.3ds";
    WriteModelFile(path, model);
    return path;
}

TEST(CostlyModels, CostWhatTheirFilesHold) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> write; // the model's path in the folder
        int meshes;
        std::string error;
    };
    const Case cases[] = {
        {"100,000 materials before 200 meshes that name a missing one",
         [](const fs::path& folder) {
             return Write3DS(folder, MaterialsBeforeMissingOnes(100'000, 200));
         },
         200, ""},
        {"100,000 objects that are no mesh before 1,000 meshes",
         [](const fs::path& folder) {
             return Write3DS(folder, ObjectsBeforeMeshes(100'000, 1'000));
         },
         1'000, ""},
        {"an object of 100,000 chunks before 1,000 meshes",
         [](const fs::path& folder) {
             return Write3DS(folder, LeavesBeforeMeshes(100'000, 1'000));
         },
         1'000, ""},
        {"100 maps through chains of 100 links to the model's folder",
         [](const fs::path& folder) { return WriteLinkedFolder(folder, 1'000, 10, 100, 100); }, 100,
         ""},
        {"4,096 MD3 surfaces on the same bytes",
         [](const fs::path& folder) {
             const std::vector<uint8_t> bytes = SameBytesMd3();
             WriteWhole(folder / "model.md3", std::string(bytes.begin(), bytes.end()));
             return folder / "model.md3";
         },
         0,
         "Invalid MD3 file: surface 2 starts 0 bytes after surface 1, within its 108-byte "
         "header."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        const fs::path path = c.write(folder.Path());
        const long growth = PeakGrowthKiB([&] {
            ImportScene child;
            ImportModelAt(child, path);
        });
        ASSERT_GE(growth, 0) << "the child process did not report";
        EXPECT_LT(growth, 64 * 1024) << "KiB for a file of " << fs::file_size(path) << " bytes";

        ImportScene s;
        EXPECT_EQ(MessageOf([&] { ImportModelAt(s, path); }), c.error);
        EXPECT_EQ(s.node->ChildrenCount(), c.meshes);
        EXPECT_EQ(s.bitmaps->Bitmaps().Count(), 0);
        s.ExpectFrameClosed();
    }
}

} // namespace
} // namespace quorvane::test
