// Models whose maps cost far more to decode than their files hold, imported from a folder of
// generated files: the maps share one budget, taken in mesh order, so the first maps are textured
// as far as it goes and the rest keep their colour; a decode that runs out of memory, or a FIFO
// in place of a map, costs one mesh its texture and nothing else.

#include "bounded_wait.h"
#include "import/3ds/model_3ds.h"
#include "import/import_3ds.h"
#include "platform/image/costly_images.h"
#include "platform/image/tga_file.h"
#include "scene_fixture.h"
#include "temp_folder.h"

#include <QBuffer>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

// Per mesh, the size of its texture; 0 x 0 for none.
using Sizes = std::vector<std::pair<int, int>>;

class CostlyMaps : public testing::Test {
protected:
    // A model of count one-triangle meshes in the folder, mesh i with a material naming map i,
    // whose file holds mapBytes(i); returns the model's path.
    std::string WriteModel(size_t count, const std::function<std::string(size_t)>& mapBytes,
                           const std::string& extension) {
        std::vector<MeshDescription> meshes;
        std::vector<MaterialDescription> materials;
        for (size_t i = 0; i < count; ++i) {
            const std::string index = std::to_string(i);
            const std::string map = "map" + index + extension;
            if (const std::string bytes = mapBytes(i); !bytes.empty()) {
                WriteWhole(folder / map, bytes);
            }
            MeshDescription mesh = BoxTriangle("mesh" + index, {float(i), 0, 0}, {i + 1.0f, 1, 1});
            mesh.material = "material" + index;
            meshes.push_back(mesh);
            materials.push_back({mesh.material, {0.5f, 0.5f, 0.5f}, map});
        }
        const ChunkWriter model = Model3DS(meshes, materials);
        const fs::path path = folder / "model.3ds";
        WriteModelFile(path, model);
        return path.string();
    }

    // Imports the model; per mesh, the size of the texture it got.
    static Sizes Import(const std::string& path) {
        ImportScene s;
        TMemoryStream stream;
        stream.LoadFromFile(path);
        Import3DSModel(path, s.bitmaps, stream, s.node, nullptr);
        Sizes sizes;
        int item = 0;
        for (TdxMesh* mesh : s.Meshes()) {
            if (mesh->Material().Bitmap().empty()) {
                sizes.emplace_back(0, 0);
                continue;
            }
            const TdxBitmap& bitmap = s.bitmaps->Bitmaps().Items(item++).Bitmap();
            sizes.emplace_back(bitmap.Width(), bitmap.Height());
        }
        EXPECT_EQ(item, s.bitmaps->Bitmaps().Count());
        return sizes;
    }

    const TempFolder folder;
};

// A JPEG file as an encoder writes it: 2048 x 2048 of a smooth picture. Made once.
const std::string& GenuineJpeg() {
    static const std::string jpeg = [] {
        QImage picture(2048, 2048, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                row[x] = qRgb(x / 8, y / 8, (x + y) / 16);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "jpeg", 90);
        return bytes.toStdString();
    }();
    return jpeg;
}

// A grey PNG of 2896 x 2896 pixels of 16 bits, in 36 KB with its text. Made once.
const std::string& DeepPng() {
    static const std::string png =
        ZeroPng(2896, 2896, 16, 0, PngChunk("tEXt", "Comment" + std::string(20001, '\0')));
    return png;
}

// A model of maps meshes, each with a map of its own, of which the first few get their textures.
struct MeshOrderCase {
    std::string name;
    size_t maps;
    std::function<std::string(size_t)> bytes;
    std::function<std::pair<int, int>(size_t)> size;
    size_t textured; // the first meshes from the first with a map that can be read
    size_t from = 0; // the meshes before it name maps that cannot
};

void PrintTo(const MeshOrderCase& c, std::ostream* out) {
    *out << c.name;
}

class MapsInMeshOrder : public CostlyMaps, public testing::WithParamInterface<MeshOrderCase> {};

// Four of the largest images a map may decode to (about 128 MiB each) fill the allowance the maps
// of a model share beyond what their files vouch for: 64 cut JPEGs of a few bytes each give the
// first four meshes their textures and no more, and 64 one-bit PNGs the first three, as the
// fourth's decoder would hold its one-bit image (4 MiB) beside the texture where the allowance
// has no room left; while 24 real images of 2048 x 2048 all load. Eighteen images of 32 MiB whose
// files vouch for 4.5 MiB each fill it too.
TEST_P(MapsInMeshOrder, ShareOneBudget) {
    const MeshOrderCase& c = GetParam();
    const std::string model = WriteModel(c.maps, c.bytes, ".img");
    const Sizes sizes = WithinSeconds(30, "the import", [&] { return Import(model); });
    ASSERT_EQ(sizes.size(), c.maps);
    for (size_t i = 0; i < c.maps; ++i) {
        EXPECT_EQ(sizes[i], i >= c.from && i < c.from + c.textured ? c.size(i) : std::pair(0, 0))
            << "mesh " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, MapsInMeshOrder,
    testing::Values(
        MeshOrderCase{"CutJpegsOf94Bytes", 64,
                      [](size_t i) { return CutJpeg(5700 + int(i), 5700); },
                      [](size_t i) { return std::pair(5700 + int(i), 5700); }, 4},
        MeshOrderCase{"OneBitPngsOf4KB", 64,
                      [](size_t i) { return OneBitPng(5792 - int(i), 5792); },
                      [](size_t i) { return std::pair(5792 - int(i), 5792); }, 3},
        // Maps whose files hold no image take nothing, though a map whose header does not tell
        // its size would take the largest image's share: the one-bit PNGs after them load as
        // they do alone.
        MeshOrderCase{"TwoMapsOfNoImageThenOneBitPngs", 8,
                      [](size_t i) {
                          return i < 2 ? std::string(2048, 'x') : OneBitPng(5792 - int(i), 5792);
                      },
                      [](size_t i) { return std::pair(5792 - int(i), 5792); }, 3, 2},
        MeshOrderCase{"GenuineJpegsOf2048x2048", 24, [](size_t) { return GenuineJpeg(); },
                      [](size_t) { return std::pair(2048, 2048); }, 24},
        // Files large enough to be decoded on several threads, of images whose decoders hold
        // 16 MiB each beside the texture (the 16-bit image), more than two of them can take of
        // what the budget has left once 18 maps are counted: those that cannot start beside
        // another wait for the calling thread, never on a thread the running decode may need.
        MeshOrderCase{"SixteenBitPngsOf2896x2896", 19, [](size_t) { return DeepPng(); },
                      [](size_t) { return std::pair(2896, 2896); }, 18}),
    [](const testing::TestParamInfo<MeshOrderCase>& info) { return info.param.name; });

// The import runs in a child process whose address space ends a little above what it holds, so
// that the four-byte copy of the first map's one-bit image (100 MB) cannot be allocated. The
// child answers by its exit code: 0 when the first mesh is untextured and the second textured.
TEST_F(CostlyMaps, ADecodeOutOfMemoryCostsItsMeshItsTextureAlone) {
    const std::vector<uint8_t> tga = PatternTga({2, 24, 2, 1});
    const std::string path = WriteModel(
        2,
        [&](size_t i) {
            return i == 0 ? OneBitPng(5000, 5000) : std::string(tga.begin(), tga.end());
        },
        ".img");
    const pid_t child = ::fork();
    if (child == 0) {
        std::ifstream status("/proc/self/status");
        long kib = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmSize:", 0) == 0) {
                kib = std::atol(line.c_str() + 7);
            }
        }
        const rlimit limit{static_cast<rlim_t>(kib + 64 * 1024) * 1024, RLIM_INFINITY};
        if (kib == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) {
            std::_Exit(2);
        }
        try {
            const Sizes sizes = Import(path);
            std::_Exit(sizes == Sizes{{0, 0}, {2, 1}} ? 0 : 3);
        } catch (...) {
            std::_Exit(4);
        }
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no limit set, 3: other textures, 4: the import raised";
    // With memory enough, the same model gets both textures.
    EXPECT_EQ(Import(path), (Sizes{{5000, 5000}, {2, 1}}));
}

// A FIFO where a map's file stood (another process swapped it, say) is opened without waiting
// and refused as no image: the import ends at once, the mesh without a texture and the others
// with theirs. Should the import wait after all, the test writes to the FIFO to let it go, and
// fails.
TEST_F(CostlyMaps, AFifoInPlaceOfAMapEndsTheImportAtOnce) {
    const std::vector<uint8_t> tga = PatternTga({2, 24, 2, 1});
    const std::string path = WriteModel(
        3, [&](size_t i) { return i == 1 ? std::string() : std::string(tga.begin(), tga.end()); },
        ".tga");
    const fs::path fifo = folder / "map1.tga";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::future<Sizes> import = std::async(std::launch::async, [&] { return Import(path); });
    if (import.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the import waits for the FIFO";
        const int release = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_EQ(::write(release, "x", 1), 1);
        ::close(release);
    }
    EXPECT_EQ(import.get(), (Sizes{{2, 1}, {0, 0}, {2, 1}}));
}

} // namespace
} // namespace quorvane::test
