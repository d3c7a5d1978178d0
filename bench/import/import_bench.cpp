// Model import beside assimp on the same files: Import3DSModel and ImportMD3Model (the file read
// into memory, as the main window does, then imported into a model node) against
// Assimp::Importer::ReadFile with structure validation only. Files: cat.3ds and asteroid-high.3ds
// of glmark2-data and the largest MD3 of OpenArena's pak5-TA.pk3.

#include "import/import_3ds.h"
#include "import/import_md3.h"
#include "platform/dx/bitmap_list.h"
#include "platform/dx/dummy.h"
#include "platform/dx/mesh.h"
#include "platform/dx/scene.h"
#include "platform/streams.h"
#include "temp_folder.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quorvane::bench {
namespace {

namespace fs = std::filesystem;

using test::TempFolder;

// The largest .md3 file under folder.
fs::path LargestMD3(const fs::path& folder) {
    fs::path largest;
    uintmax_t largestSize = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".md3" &&
            entry.file_size() > largestSize) {
            largest = entry.path();
            largestSize = entry.file_size();
        }
    }
    return largest;
}

// The main window's scene for an import: a form owning a scene, the model node and the list.
struct Scene {
    Scene() { node->SetParent(scene); }
    TComponent form;
    TdxScene* scene = new TdxScene(&form);
    TdxDummy* node = new TdxDummy(&form);
    TdxBitmapList* bitmaps = new TdxBitmapList(&form);
};

void RunOurs(benchmark::State& state, const fs::path& path) {
    const bool md3 = path.extension() == ".md3";
    Scene scene;
    size_t triangles = 0;
    for (auto _ : state) {
        TMemoryStream stream;
        stream.LoadFromFile(path.string());
        if (md3) {
            ImportMD3Model(path.string(), scene.bitmaps, stream, scene.node, nullptr);
        } else {
            Import3DSModel(path.string(), scene.bitmaps, stream, scene.node, nullptr);
        }
        triangles = 0;
        for (TdxObject* child : scene.node->ChildList()) {
            triangles += static_cast<const TdxMesh*>(child)->Data().TriangleCount();
        }
    }
    state.counters["meshes"] = scene.node->ChildrenCount();
    state.counters["triangles"] = static_cast<double>(triangles);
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

// Keeps the real time per iteration of every benchmark while printing as usual.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                milliseconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() *
                    benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                    benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> milliseconds;
};

int Main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const TempFolder folder;
    const std::string unzip = "unzip -q -o /usr/share/games/openarena/baseoa/pak5-TA.pk3 "
                              "'models/*' -d '" +
                              folder.Path().string() + "'";
    if (std::system(unzip.c_str()) != 0) {
        std::fprintf(stderr, "cannot unpack the MD3 models: %s\n", unzip.c_str());
        return 1;
    }
    const std::vector<fs::path> files = {"/usr/share/glmark2/models/cat.3ds",
                                         "/usr/share/glmark2/models/asteroid-high.3ds",
                                         LargestMD3(folder.Path())};
    std::vector<std::string> names;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        names.push_back(name);
        benchmark::RegisterBenchmark(("ours/" + name).c_str(), [file](benchmark::State& s) {
            RunOurs(s, file);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("assimp/" + name).c_str(), [file](benchmark::State& s) {
            RunAssimp(s, file);
        })->Unit(benchmark::kMillisecond);
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const auto time = [&](const std::string& name) {
        const auto found = collector.milliseconds.find(name);
        return found == collector.milliseconds.end() ? -1.0 : found->second;
    };
    std::printf("\n== import times (real, per file; aim: ours at most half of assimp's)\n");
    for (const std::string& name : names) {
        const double ours = time("ours/" + name), peer = time("assimp/" + name);
        const bool met = ours > 0 && peer > 0 && ours <= peer / 2;
        std::printf("%-22s ours %9.4f ms   assimp %9.4f ms   ours/assimp %5.3f   aim %s\n",
                    name.c_str(), ours, peer, peer > 0 ? ours / peer : 0.0, met ? "met" : "missed");
    }
    return 0;
}

} // namespace
} // namespace quorvane::bench

int main(int argc, char** argv) {
    return quorvane::bench::Main(argc, argv);
}
