// Loading a large 3DS model from memory and reading every mesh and material of it.

#include "import/3ds/file.h"
#include "platform/streams.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace {

using namespace quorvane;

// When this file is missing, the benchmark skips with an error instead of timing anything.
const std::string kModel = "/usr/share/glmark2/models/asteroid-high.3ds"; // 48,000 faces

void BM_LoadFromStream(benchmark::State& state) {
    if (!std::filesystem::exists(kModel)) {
        state.SkipWithError((kModel + " is missing: install glmark2-data").c_str());
        return;
    }
    TMemoryStream stream;
    // The file is read into memory once, outside the timed loop, so iterations time parsing and
    // not disk reads.
    stream.LoadFromFile(kModel);
    int64_t faces = 0;
    for (auto _ : state) {
        TFile3DS file;
        file.LoadFromStream(stream);
        // Resetting the count each iteration keeps the counter at one model's face total rather
        // than a sum over iterations.
        faces = 0;
        for (int32_t i = 0; i < file.Objects().GetMeshCount(); ++i) {
            faces += file.Objects().GetMesh(i)->FaceCount;
        }
        for (int32_t i = 0; i < file.Materials().GetCount(); ++i) {
            // DoNotOptimize keeps each material lookup from being dropped as unused.
            benchmark::DoNotOptimize(file.Materials().GetMaterial(i));
        }
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = static_cast<double>(faces);
    // Throughput is the file's byte size per parse, times the number of iterations.
    state.SetBytesProcessed(state.iterations() * stream.Size());
}
BENCHMARK(BM_LoadFromStream)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
