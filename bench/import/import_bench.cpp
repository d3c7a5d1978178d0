// Model import beside assimp on the same files: the load command's path, from the file name to
// the imported model (the file opened and handed to ImportModelFile, as TfrmMain::LoadModel does)
// against Assimp::Importer::ReadFile with structure validation only. assimp reads no textures, so
// for test1.3ds ours is also set beside assimp plus decoding its three textures once each, one
// after the other, with our decoder. Each row is the best of several repetitions, ours and the
// peers' measured one after the other in the same run.
//
// The rows run in order in one process, as imports do in the program. Once an earlier row has freed
// blocks of a few MiB, glibc keeps such blocks for reuse instead of handing them back to the
// system; a run of the large MD3 rows alone (--benchmark_filter) measures fresh pages on every
// import instead, which on a virtual machine with costly page faults is many times slower.
//
// Files: cat.3ds, horse.3ds and asteroid-high.3ds of glmark2-data (no textures); test1.3ds of
// assimp-testmodels with its three textures, and a copy of it alone in a folder (its materials
// name files that are not there); gl-14c.3ds of gl-117-data (13 meshes, four of them textured
// from two TGA files), copied with its two textures into a folder of its own, and read in place,
// where its textures are missing (they lie in a folder beside it); the largest MD3 of OpenArena's
// pak5-TA.pk3 and the two largest of pak2-players.pk3. Besides, files that would cost far more
// than they hold, with their import times, the memory an import takes in a child process and the
// textures it loads: an MD3 file of 668 bytes whose counts claim 768 MiB of vertex records;
// gl-14c.3ds with one of its TGA textures replaced by each of the image fuzzer's seeds
// (fuzz/seeds/fuzz_image_file: TGA headers of 18 or 20 bytes that ask for up to 16384 x 16384
// pixels, a JPEG of many scans, a PNG of deflated text), by larger JPEGs of many scans and PNGs
// of text, by a JPEG cut after its scan header, and by 8 x 8 images whose files end after a
// hole of gigabytes (a JPEG's end marker after 8 GiB, a WebP whose RIFF size takes in 1 GiB); and
// generated models of many meshes, each with a map of its own: 64 cut JPEGs, 64 one-bit PNGs of
// 5792 x 5792, 24 real JPEGs of 2048 x 2048, 30 smooth grey JPEGs of 4096 x 4096 (about 500 KB
// each), 200 PNGs of 1024 x 1024 as ImageMagick writes a gradient, a checkerboard and a solid
// colour, and 32 progressive JPEGs of 5792 x 5792 cut after their scan header (144 bytes) after
// a first map that is a tiny file of no image, a link to the largest system library (a file of
// over 100 MB that is no image), or a PNG followed by a hole of 8 GiB; 16 TIFFs of 16384 x 64
// in JPEG tiles of 16 x 65488 (each tile the same JPEG of 99 scans), and 4 of 16384 x 2048 in
// deflate tiles of 16 x 2,097,152.
//
// Crafted models too, with their import times and peak memory: 3DS files of many materials before
// meshes that name a missing one, of many objects that are no mesh before the meshes, and of one
// object of many chunks before them, each also at twice its size (the time of the larger beside
// the smaller's); a folder whose 300 maps are named through chains of links back to it; an MD3
// file of 4,096 surfaces on the same bytes.

#include "import/3ds/crafted_3ds.h"
#include "import/3ds/model_3ds.h"
#include "import/import_model_file.h"
#include "import/linked_folder.h"
#include "import/md3/md3_writer.h"
#include "import/peak_memory.h"
#include "platform/dx/bitmap.h"
#include "platform/dx/bitmap_list.h"
#include "platform/dx/dummy.h"
#include "platform/dx/mesh.h"
#include "platform/dx/scene.h"
#include "platform/image/costly_images.h"
#include "platform/image/qt_pixels.h"
#include "platform/image/tiff_files.h"
#include "platform/streams.h"
#include "temp_folder.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quorvane::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kRepetitions = 9;

using test::QtWritten;
using test::TempFolder;

// The count largest .md3 files under folder, largest first.
std::vector<fs::path> LargestMD3(const fs::path& folder, size_t count) {
    std::vector<std::pair<uintmax_t, fs::path>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".md3") {
            files.emplace_back(entry.file_size(), entry.path());
        }
    }
    std::sort(files.begin(), files.end(), std::greater<>());
    std::vector<fs::path> largest;
    for (size_t i = 0; i < std::min(count, files.size()); ++i) {
        largest.push_back(files[i].second);
    }
    return largest;
}

bool Unpack(const std::string& archive, const fs::path& folder) {
    const std::string unzip =
        "unzip -q -o '" + archive + "' 'models/*' -d '" + folder.string() + "'";
    if (std::system(unzip.c_str()) != 0) {
        std::fprintf(stderr, "cannot unpack the MD3 models: %s\n", unzip.c_str());
        return false;
    }
    return true;
}

// The main window's scene for an import: a form owning a scene, the model node and the list.
struct Scene {
    Scene() { node->SetParent(scene); }
    TComponent form;
    TdxScene* scene = new TdxScene(&form);
    TdxDummy* node = new TdxDummy(&form);
    TdxBitmapList* bitmaps = new TdxBitmapList(&form);
};

// The load command's path: the file opened, then read and imported as TfrmMain::LoadModel does.
void Import(Scene& scene, const fs::path& path) {
    TFileStream file(path.string(), TFileMode::fmOpenRead);
    ImportModelFile(file, scene.bitmaps, scene.node);
}

// Imports the model at each iteration; textures, when given, receives the count of textured
// meshes.
void RunOurs(benchmark::State& state, const fs::path& path, int* textures = nullptr) {
    Scene scene;
    size_t triangles = 0;
    for (auto _ : state) {
        Import(scene, path);
        triangles = 0;
        for (TdxObject* child : scene.node->ChildList()) {
            triangles += static_cast<const TdxMesh*>(child)->Data().TriangleCount();
        }
    }
    state.counters["meshes"] = scene.node->ChildrenCount();
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["textures"] = scene.bitmaps->Bitmaps().Count();
    if (textures) {
        *textures = scene.bitmaps->Bitmaps().Count();
    }
}

void RunAssimp(benchmark::State& state, const fs::path& path) {
    Assimp::Importer importer;
    importer.SetPropertyBool(AI_CONFIG_IMPORT_MD3_HANDLE_MULTIPART, false);
    unsigned meshes = 0;
    size_t triangles = 0;
    for (auto _ : state) {
        const aiScene* scene = importer.ReadFile(path.string(), aiProcess_ValidateDataStructure);
        if (!scene) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        meshes = scene->mNumMeshes;
        triangles = 0;
        for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
            triangles += scene->mMeshes[i]->mNumFaces;
        }
    }
    state.counters["meshes"] = meshes;
    state.counters["triangles"] = static_cast<double>(triangles);
}

// Decodes each image once, one after the other.
void DecodeEach(const std::vector<fs::path>& images) {
    for (const fs::path& image : images) {
        TdxBitmap bitmap;
        bitmap.LoadFromFile(image.string());
        benchmark::DoNotOptimize(std::as_const(bitmap).Bits());
    }
}

void RunDecode(benchmark::State& state, const std::vector<fs::path>& images) {
    for (auto _ : state) {
        DecodeEach(images);
    }
}

// assimp's import of the model, then its textures decoded once each, one after the other: what a
// peer that decodes textures as it imports would take at best.
void RunAssimpAndDecode(benchmark::State& state, const fs::path& path,
                        const std::vector<fs::path>& images) {
    Assimp::Importer importer;
    for (auto _ : state) {
        if (!importer.ReadFile(path.string(), aiProcess_ValidateDataStructure)) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        DecodeEach(images);
    }
}

// Keeps the best real time per iteration of every benchmark while printing as usual.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate &&
                run.aggregate_name == "best") {
                milliseconds[run.run_name.function_name] =
                    run.GetAdjustedRealTime() *
                    benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                    benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> milliseconds;
};

// How much the resident memory of a child process grows at most while it imports the file, in
// KiB, and the import's error message; -1 when the child could not report.
std::pair<long, std::string> ImportPeakKiB(const fs::path& path) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return {-1, "no pipe"};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const long before = test::StatusKiB("VmRSS");
        std::string error;
        {
            Scene scene;
            try {
                Import(scene, path);
            } catch (const Exception& e) {
                error = e.Message();
            }
        }
        const std::string report = std::to_string(test::StatusKiB("VmHWM") - before) + " " + error;
        const auto written = ::write(channel[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || report.empty()) {
        return {-1, "the child did not report"};
    }
    const size_t space = report.find(' ');
    return {std::atol(report.c_str()), space == std::string::npos ? "" : report.substr(space + 1)};
}

// A model whose textures would cost far more than their files hold, with what its import should
// take at most (no aim when 0).
struct Costly {
    std::string name;
    fs::path path;
    double msAim;
    double mibAim;
};

// A generated model of count one-triangle meshes, mesh i with a map of its own holding bytes(i);
// the first map made by first instead, when given.
struct ManyMaps {
    std::string name;
    size_t count;
    std::function<std::string(size_t)> bytes;
    double msAim;
    double mibAim;
    std::function<void(const fs::path&)> first = nullptr;
};

// Writes the model and its maps into folder; returns the model's path.
fs::path WriteManyMapModel(const fs::path& folder, const ManyMaps& many) {
    fs::create_directories(folder);
    std::vector<test::MeshDescription> meshes;
    std::vector<test::MaterialDescription> materials;
    for (size_t i = 0; i < many.count; ++i) {
        const std::string index = std::to_string(i);
        const std::string map = "map" + index + ".img";
        if (i == 0 && many.first) {
            many.first(folder / map);
        } else {
            test::WriteWhole(folder / map, many.bytes(i));
        }
        test::MeshDescription mesh =
            test::BoxTriangle("mesh" + index, {float(i), 0, 0}, {i + 1.0f, 1, 1});
        mesh.material = "material" + index;
        meshes.push_back(mesh);
        materials.push_back({mesh.material, {0.5f, 0.5f, 0.5f}, map});
    }
    const test::ChunkWriter model = test::Model3DS(meshes, materials);
    test::WriteModelFile(folder / "model.3ds", model);
    return folder / "model.3ds";
}

// A JPEG file as an encoder writes it: 2048 x 2048 pixels of a detailed picture, about 1.3 MB.
std::string GenuineJpeg() {
    QImage picture(2048, 2048, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            row[x] = qRgb(x / 8, y / 8, ((x * 7) ^ (y * 13)) & 0xFF);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "jpeg", 90);
    return bytes.toStdString();
}

// Models made to cost far more than their size, each of the 3DS ones also at twice its size:
// their import times, set side by side, tell whether an import grows faster than its file.
struct CraftedModels {
    std::vector<Costly> rows;
    std::vector<std::pair<std::string, std::string>> doublings; // row, the row twice its size
};

CraftedModels WriteCraftedModels(const fs::path& folder) {
    fs::create_directories(folder);
    CraftedModels crafted;
    const auto write3ds = [&](const std::string& name, const test::ChunkWriter& model) {
        const fs::path path = folder / (name + ".3ds");
        test::WriteModelFile(path, model);
        crafted.rows.push_back({"crafted/" + name + ".3ds", path, 500, 256});
        return crafted.rows.back().name;
    };
    for (const int n : {1, 2}) {
        const std::string k = std::to_string(2 * n);
        const std::vector<std::string> rows = {
            write3ds(std::to_string(50 * n) + "k-materials-" + k + "k-meshes-missing-theirs",
                     test::MaterialsBeforeMissingOnes(50'000 * n, 2'000 * n)),
            write3ds(std::to_string(300 * n) + "k-materials-1-mesh",
                     test::MaterialsBeforeMissingOnes(300'000 * n, 1)),
            write3ds(std::to_string(200 * n) + "k-objects-" + std::to_string(4 * n) + "k-meshes",
                     test::ObjectsBeforeMeshes(200'000 * n, 4'000 * n)),
            write3ds(std::to_string(200 * n) + "k-leaves-" + k + "k-meshes",
                     test::LeavesBeforeMeshes(200'000 * n, 2'000 * n)),
        };
        if (n == 2) {
            for (size_t i = 0; i < rows.size(); ++i) {
                crafted.doublings.emplace_back(crafted.rows[i].name, rows[i]);
            }
        }
    }
    crafted.rows.push_back({"crafted/linked-folder-1000-files-300-maps",
                            test::WriteLinkedFolder(folder / "linked", 1000, 10, 300, 250), 500,
                            128});
    const fs::path same = folder / "same-bytes.md3";
    const std::vector<uint8_t> bytes = test::SameBytesMd3();
    test::WriteWhole(same, std::string(bytes.begin(), bytes.end()));
    crafted.rows.push_back({"crafted/4096-surfaces-on-the-same-bytes.md3", same, 500, 256});
    return crafted;
}

// Imports a crafted model at each iteration; one the import refuses is timed to its refusal.
void RunCrafted(benchmark::State& state, const fs::path& path) {
    Scene scene;
    bool refused = false;
    for (auto _ : state) {
        try {
            Import(scene, path);
        } catch (const Exception&) {
            refused = true;
        }
    }
    state.counters["meshes"] = scene.node->ChildrenCount();
    state.counters["refused"] = refused;
}

// Each crafted model's import time beside that of the model twice its size. An import whose
// work grows with the file takes about twice the time at twice the size, a few per cent more as
// its larger working set misses the processor's caches more often; one whose lookups grow with
// the square of the file takes four times. The aim is twice the time, with a tenth for the caches.
constexpr double kDoublingAim = 2.2;

void PrintDoublings(const CraftedModels& crafted,
                    const std::function<double(const std::string&)>& time) {
    std::printf("\n== crafted 3DS files at twice the size (aim: at most %.1f times the time, "
                "twice with a tenth for the caches)\n",
                kDoublingAim);
    for (const auto& [once, twice] : crafted.doublings) {
        const double a = time("ours/" + once), b = time("ours/" + twice);
        if (a < 0 || b < 0) {
            continue; // not run
        }
        std::printf("%-56s %9.4f ms, twice the size %9.4f ms, %5.2f times   %s\n", once.c_str(), a,
                    b, b / a, b <= kDoublingAim * a ? "met" : "missed");
    }
}

// A grey JPEG file as an encoder writes a smooth picture: 4096 x 4096 pixels at quality 90, about
// 500 KB, as a blurred photograph of that size takes.
std::string SmoothGreyJpeg() {
    constexpr int kSide = 4096;
    constexpr double kScale = 0.16; // of the waves: larger ones make a smaller file
    QImage picture(kSide, kSide, QImage::Format_Grayscale8);
    for (int y = 0; y < kSide; ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < kSide; ++x) {
            const double value =
                128 + 50 * std::sin(x * kScale / 97 + 2 * std::sin(y * kScale / 53)) +
                40 * std::cos(y * kScale / 71 + 1.5 * std::sin(x * kScale / 131)) +
                20 * std::sin((x + y) * kScale / 23) * std::cos((x - y) * kScale / 37);
            row[x] = static_cast<uchar>(std::lround(std::clamp(value, 0.0, 255.0)));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "jpeg", 90);
    return bytes.toStdString();
}

// What ImageMagick writes for the arguments (an image of its own, "-size 1024x1024 xc:red"), as
// a PNG; empty when it cannot.
std::string MagickPng(const fs::path& folder, const std::string& arguments) {
    const fs::path out = folder / "magick.png";
    const std::string command = "convert " + arguments + " '" + out.string() + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "cannot make an image: %s\n", command.c_str());
        return {};
    }
    return test::ReadWhole(out);
}

// Writes bytes into the file at path, then a hole up to size bytes, then end after it.
void WriteSparse(const fs::path& path, const std::string& bytes, int64_t size,
                 const std::string& end = "") {
    test::WriteWhole(path, bytes);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, size) != 0 ||
        ::pwrite(fd, end.data(), end.size(), size) != static_cast<ssize_t>(end.size())) {
        std::fprintf(stderr, "cannot write the sparse file %s\n", path.c_str());
    }
    if (fd >= 0) {
        ::close(fd);
    }
}

// The largest regular file of the system's libraries: a file of megabytes that is no image.
fs::path LargestLibrary() {
    fs::path largest;
    uintmax_t most = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/lib/x86_64-linux-gnu", error)) {
        if (entry.is_regular_file(error) && entry.file_size(error) > most) {
            most = entry.file_size(error);
            largest = entry.path();
        }
    }
    return largest;
}

struct Model {
    std::string name;
    fs::path path;
    double aim;       // ours/assimp at most this; 0 for none
    bool peer = true; // whether assimp runs on it too
};

template <class Run> void Register(const std::string& name, Run run) {
    benchmark::RegisterBenchmark(name.c_str(), run)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.1)
        ->Repetitions(kRepetitions)
        ->ComputeStatistics(
            "best",
            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->DisplayAggregatesOnly(true);
}

// Registers the crafted models' rows beside ours of the other models.
void RegisterCrafted(const CraftedModels& crafted) {
    for (const Costly& model : crafted.rows) {
        const fs::path path = model.path;
        Register("ours/" + model.name, [path](benchmark::State& s) { RunCrafted(s, path); });
    }
}

int Main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const TempFolder folder;
    const fs::path extras = folder.Path() / "extras";
    const fs::path players = folder.Path() / "players";
    const fs::path bare = folder.Path() / "bare";
    const fs::path textured = folder.Path() / "textured";
    fs::create_directories(extras);
    fs::create_directories(players);
    fs::create_directories(bare);
    fs::create_directories(textured);
    if (!Unpack("/usr/share/games/openarena/baseoa/pak5-TA.pk3", extras) ||
        !Unpack("/usr/share/games/openarena/baseoa/pak2-players.pk3", players)) {
        return 1;
    }
    const fs::path test1 = "/usr/share/assimp/models/3DS/test1.3ds";
    fs::copy_file(test1, bare / test1.filename());
    const fs::path gl117 = "/usr/share/games/gl-117";
    const fs::path gl14c = gl117 / "models/gl-14c.3ds";
    fs::copy_file(gl14c, textured / gl14c.filename());
    for (const char* texture : {"gl-14c_c.tga", "gl-14c_d.tga"}) {
        fs::copy_file(gl117 / "textures" / texture, textured / texture);
    }
    const fs::path sample = folder.Path() / "overclaiming.md3";
    {
        const std::vector<uint8_t> bytes = test::OverclaimingMd3();
        std::ofstream(sample, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    const auto md3Name = [](const fs::path& file) {
        return file.parent_path().filename().string() + "/" + file.filename().string();
    };

    std::vector<Model> models = {
        {"cat.3ds", "/usr/share/glmark2/models/cat.3ds", 0.5},
        {"horse.3ds", "/usr/share/glmark2/models/horse.3ds", 0.5},
        {"asteroid-high.3ds", "/usr/share/glmark2/models/asteroid-high.3ds", 0.5},
        {"test1.3ds", test1, 0}, // its aim is against assimp and the decoding of its textures
        {"test1.3ds-no-textures", bare / test1.filename(), 1.0},
        {"gl-14c.3ds", textured / gl14c.filename(), 1.0},
        {"gl-14c.3ds-no-textures", gl14c, 1.0},
    };
    for (const fs::path& file : LargestMD3(extras, 1)) {
        models.push_back({md3Name(file), file, 1.0});
    }
    for (const fs::path& file : LargestMD3(players, 2)) {
        models.push_back({md3Name(file), file, 1.0});
    }
    models.push_back({"overclaiming.md3", sample, 0, false});
    std::vector<Costly> costly = {{"overclaiming.md3", sample, 100, 64}};
    // gl-14c.3ds with its first texture replaced by the bytes, followed by a hole up to holeEnd
    // bytes and end, when holeEnd is given.
    const auto replacedTexture = [&](const std::string& name, const std::string& bytes,
                                     int64_t holeEnd = 0, const std::string& end = "") {
        const fs::path copy = folder.Path() / name;
        fs::create_directories(copy);
        fs::copy_file(gl14c, copy / gl14c.filename());
        fs::copy_file(gl117 / "textures/gl-14c_d.tga", copy / "gl-14c_d.tga");
        if (holeEnd > 0) {
            WriteSparse(copy / "gl-14c_c.tga", bytes, holeEnd, end);
        } else {
            test::WriteWhole(copy / "gl-14c_c.tga", bytes);
        }
        return copy / gl14c.filename();
    };
    // Each input of the image fuzzer's seeds (a TGA header that asks for more than its file
    // holds, a JPEG of many scans, a PNG of deflated text) as the first texture of gl-14c.3ds.
    const fs::path seeds = fs::path(QUORVANE_SOURCE_DIR) / "fuzz/seeds/fuzz_image_file";
    for (const auto& seed : fs::directory_iterator(seeds)) {
        const std::string name = "gl-14c.3ds-" + seed.path().filename().string();
        costly.push_back({name, replacedTexture(name, test::ReadWhole(seed.path())), 100, 64});
    }
    // Larger ones of the same kinds, and a JPEG that makes up its pixels.
    const std::vector<std::pair<std::string, std::string>> replacements = {
        {"jpeg-10kb-1001-scans", test::ManyScanJpeg(5792, 5792, 1000)},
        {"jpeg-100kb-10001-scans", test::ManyScanJpeg(5792, 5792, 10000)},
        {"png-77kb-79mb-of-text", test::TextPng(10, 7'900'000)},
        {"png-385kb-395mb-of-text", test::TextPng(50, 7'900'000)},
        {"jpeg-cut-after-scan-header", test::CutJpeg(5700, 5700)},
        {"tiff-9kb-jpeg-tiles-of-99-scans", test::JpegTilesTiff()},
        {"tiff-41kb-deflate-tiles-beyond-the-image", test::DeflateTilesTiff()},
    };
    for (const auto& [kind, bytes] : replacements) {
        const std::string name = "gl-14c.3ds-" + kind;
        costly.push_back({name, replacedTexture(name, bytes), 1000, 400});
    }
    // 8 x 8 images whose files end after a hole of gigabytes: a JPEG's end marker after 8 GiB, a
    // WebP whose RIFF size takes in 1 GiB.
    constexpr int64_t kGiB = int64_t{1} << 30;
    const std::string smallJpeg = QtWritten(8, 8, "jpeg");
    std::string smallWebp = QtWritten(8, 8, "webp");
    const uint32_t riff = static_cast<uint32_t>(smallWebp.size() - 8 + kGiB);
    for (int i = 0; i < 4; ++i) {
        smallWebp[4 + i] = static_cast<char>(riff >> (8 * i));
    }
    costly.push_back(
        {"gl-14c.3ds-jpeg-8x8-end-after-8gib-hole",
         replacedTexture("gl-14c.3ds-jpeg-8x8-end-after-8gib-hole",
                         smallJpeg.substr(0, smallJpeg.size() - 2),
                         static_cast<int64_t>(smallJpeg.size()) + 8 * kGiB, "\xFF\xD9"),
         1000, 200});
    costly.push_back({"gl-14c.3ds-webp-8x8-riff-over-1gib-hole",
                      replacedTexture("gl-14c.3ds-webp-8x8-riff-over-1gib-hole", smallWebp,
                                      static_cast<int64_t>(smallWebp.size()) + kGiB),
                      1000, 200});
    // Models of many meshes, each with a map of its own.
    const std::string genuine = GenuineJpeg();
    const std::string smoothGrey = SmoothGreyJpeg();
    const std::string gradient = MagickPng(folder.Path(), "-size 1024x1024 gradient:red-blue");
    const std::string checkerboard =
        MagickPng(folder.Path(), "-size 1024x1024 pattern:checkerboard");
    const std::string solid = MagickPng(folder.Path(), "-size 1024x1024 xc:red");
    const auto cutProgressive = [](size_t i) {
        return test::CutProgressiveJpeg(5792 - static_cast<int>(i), 5792);
    };
    const fs::path largestLibrary = LargestLibrary();
    std::printf("sizes: smooth grey JPEG %zu B, PNGs %zu, %zu and %zu B, cut progressive JPEG "
                "%zu B, largest library %s\n",
                smoothGrey.size(), gradient.size(), checkerboard.size(), solid.size(),
                cutProgressive(0).size(), largestLibrary.c_str());
    const std::vector<ManyMaps> manyMaps = {
        {"64-cut-jpegs", 64, [](size_t i) { return test::CutJpeg(5700 + int(i), 5700); }, 2000,
         1024},
        {"64-one-bit-pngs", 64, [](size_t i) { return test::OneBitPng(5792 - int(i), 5792); }, 2000,
         1024},
        {"24-genuine-2048-jpegs", 24, [&](size_t) { return genuine; }, 0, 0},
        {"16-jpeg-tile-tiffs", 16, [](size_t) { return test::JpegTilesTiff(); }, 2000, 1024},
        {"4-deflate-tile-tiffs", 4, [](size_t) { return test::DeflateTilesTiff(); }, 2000, 1024},
        {"30-smooth-grey-4096-jpegs", 30, [&](size_t) { return smoothGrey; }, 0, 0},
        {"200-gradient-pngs", 200, [&](size_t) { return gradient; }, 0, 0},
        {"200-checkerboard-pngs", 200, [&](size_t) { return checkerboard; }, 0, 0},
        {"200-solid-pngs", 200, [&](size_t) { return solid; }, 0, 0},
        // Maps that cost far more than they hold after a first one that is no image, or no image
        // but a few bytes before a hole: what loads, in what memory, should not depend on it.
        {"tiny-pad-and-32-cut-progressive-jpegs", 33,
         [&](size_t i) { return i == 0 ? std::string("pad") : cutProgressive(i); }, 0, 0},
        {"link-to-a-large-library-and-32-cut-progressive-jpegs", 33, cutProgressive, 0, 0,
         [&](const fs::path& map) { fs::create_symlink(largestLibrary, map); }},
        {"png-before-8gib-hole-and-32-cut-progressive-jpegs", 33, cutProgressive, 0, 0,
         [&](const fs::path& map) { WriteSparse(map, test::OneBitPng(64, 64), 8 * kGiB); }},
    };
    for (const ManyMaps& many : manyMaps) {
        const std::string name = "generated.3ds-" + many.name;
        costly.push_back(
            {name, WriteManyMapModel(folder.Path() / many.name, many), many.msAim, many.mibAim});
    }
    for (const Costly& model : costly) {
        if (model.path != sample) {
            models.push_back({model.name, model.path, 0, false});
        }
    }
    const CraftedModels crafted = WriteCraftedModels(folder.Path() / "crafted");
    costly.insert(costly.end(), crafted.rows.begin(), crafted.rows.end());

    std::map<std::string, int> texturedMeshes; // per model
    for (const Model& model : models) {
        const fs::path path = model.path;
        int* const count = &texturedMeshes[model.name];
        Register("ours/" + model.name,
                 [path, count](benchmark::State& s) { RunOurs(s, path, count); });
        if (model.peer) {
            Register("assimp/" + model.name, [path](benchmark::State& s) { RunAssimp(s, path); });
        }
    }
    RegisterCrafted(crafted);
    // What decoding test1.3ds's textures takes, once each, however quick the rest; and assimp's
    // import with it.
    const std::vector<fs::path> textures = {test1.parent_path() / "CWALL02.jpg",
                                            test1.parent_path() / "IMAGE1.jpg",
                                            test1.parent_path() / "IMAGE2.jpg"};
    Register("decode/test1.3ds-textures",
             [textures](benchmark::State& s) { RunDecode(s, textures); });
    Register("assimp+decode/test1.3ds",
             [test1, textures](benchmark::State& s) { RunAssimpAndDecode(s, test1, textures); });
    // Before the benchmarks, so that each child starts from a small process.
    std::map<std::string, std::pair<long, std::string>> peaks;
    for (const Costly& model : costly) {
        peaks[model.name] = ImportPeakKiB(model.path);
    }

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const auto time = [&](const std::string& name) {
        const auto found = collector.milliseconds.find(name);
        return found == collector.milliseconds.end() ? -1.0 : found->second;
    };
    // Ours on the model beside the peer's row of the same model; aim 0 for none.
    const auto compare = [&](const std::string& model, const std::string& peer, double aim) {
        const double ours = time("ours/" + model), theirs = time(peer + "/" + model);
        if (ours < 0 && theirs < 0) {
            return; // not run
        }
        std::printf("%-24s ours %9.4f ms   %-13s %9.4f ms   ours/peer %6.3f", model.c_str(), ours,
                    peer.c_str(), theirs, theirs > 0 ? ours / theirs : 0.0);
        if (aim > 0) {
            const bool met = ours > 0 && theirs > 0 && ours <= theirs * aim;
            std::printf("   aim %.1f %s", aim, met ? "met" : "missed");
        }
        std::printf("\n");
    };
    std::printf("\n== import times on the load command's path (real, per file, best of %d; aim: "
                "ours/peer at most the aim)\n",
                kRepetitions);
    for (const Model& model : models) {
        if (model.peer) {
            compare(model.name, "assimp", model.aim);
        }
    }
    compare("test1.3ds", "assimp+decode", 1.0);
    const double decode = time("decode/test1.3ds-textures"), peer = time("assimp/test1.3ds");
    if (decode > 0) {
        std::printf(
            "test1.3ds: decoding its 3 textures once each, alone, takes %.4f ms, %.1f times "
            "assimp's whole import\n",
            decode, peer > 0 ? decode / peer : 0.0);
    }
    std::printf("\n== files that would cost far more than they hold, with the textures loaded "
                "(aims: import time and peak memory)\n");
    for (const Costly& model : costly) {
        const auto& [peakKiB, peakError] = peaks[model.name];
        const double ms = time("ours/" + model.name);
        if (ms < 0) {
            continue; // not run
        }
        std::printf("%-44s import %9.4f ms   peak memory %8.1f MiB   textures %3d",
                    model.name.c_str(), ms, peakKiB / 1024.0, texturedMeshes[model.name]);
        if (model.msAim > 0) {
            const bool met = ms < model.msAim && peakKiB >= 0 && peakKiB < model.mibAim * 1024;
            std::printf("   aim %.0f ms, %.0f MiB %s", model.msAim, model.mibAim,
                        met ? "met" : "missed");
        }
        std::printf("%s%s\n", peakError.empty() ? "" : "   ", peakError.c_str());
    }
    PrintDoublings(crafted, time);
    return 0;
}

} // namespace
} // namespace quorvane::bench

int main(int argc, char** argv) {
    return quorvane::bench::Main(argc, argv);
}
