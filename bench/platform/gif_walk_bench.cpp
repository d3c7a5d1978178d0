// The walk over a GIF file before it is decoded, beside Qt's decode of the same file: a frame of
// 4096 x 4096 pixels of about 11.5 MB, coded as an encoder codes a detailed picture, read by Qt's
// reader alone, walked alone, and loaded as the map of a model is (LoadTextureFiles: the walk,
// the budget, the decode and conversion). The load should take no more than 1.2 times Qt's decode
// alone. Besides, a frame of 16 x 16 whose 1.7 MB of codes stand for 4.3 G pixels (Qt's reader
// takes 15 s over it): its walk, and the load that declines it for what the walk counts.

#include "platform/dx/bitmap.h"
#include "platform/dx/texture_files.h"
#include "platform/file_descriptor.h"
#include "platform/image/buffered_file.h"
#include "platform/image/costly_content.h"
#include "platform/image/file_bytes.h"
#include "platform/image/gif_files.h"
#include "temp_folder.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kSide = 4096;

// A picture of 256 colours that LZW codes at about 5.5 bits a pixel, as it codes a photograph:
// broad bands of colour under a grain of 4 levels.
std::vector<uint8_t> DetailedPicture() {
    std::vector<uint8_t> pixels(size_t{kSide} * kSide);
    uint32_t state = 12345;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            state = state * 1664525u + 1013904223u;
            pixels[size_t(y) * kSide + x] = static_cast<uint8_t>((x + y) / 32 + (state >> 24) % 4);
        }
    }
    return pixels;
}

// A file of one frame of width x height at 0, 0 on a screen of the same size, with a global table
// of 256 greys.
std::string OneFrameFile(int width, int height, const std::string& codes) {
    std::string bytes = "GIF89a";
    test::PutU16LE(bytes, width);
    test::PutU16LE(bytes, height);
    bytes += std::string("\xF7\x00\x00", 3);
    for (int i = 0; i < 256; ++i) {
        bytes += std::string(3, static_cast<char>(i));
    }
    return bytes + test::GifImage(0, 0, width, height, codes) + ";";
}

void QtDecode(benchmark::State& state, const fs::path& path) {
    for (auto _ : state) {
        QFile file(QString::fromStdString(path.string()));
        file.open(QIODevice::ReadOnly);
        QImageReader reader(&file, "gif");
        QImage image;
        if (!reader.read(&image)) {
            state.SkipWithError("Qt's reader read nothing");
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["MB"] = double(fs::file_size(path)) / 1e6;
}

void Walk(benchmark::State& state, const fs::path& path) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const auto bytes = static_cast<int64_t>(fs::file_size(path));
    WalkVerdict verdict;
    for (auto _ : state) {
        BufferedFile file(fd.Get(), bytes);
        verdict = CostlyContent("gif", file);
        benchmark::DoNotOptimize(verdict.workPixels);
    }
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["work_Mpixels"] = double(verdict.workPixels) / 1e6;
}

// Loads the file as the map of a model, within the model's budget.
void Import(benchmark::State& state, const fs::path& path, bool loads) {
    for (auto _ : state) {
        const std::vector<std::unique_ptr<TdxBitmap>> bitmaps = LoadTextureFiles({path.string()});
        if (bool(bitmaps[0]) != loads) {
            state.SkipWithError(loads ? "the file was not loaded" : "the file was loaded");
            return;
        }
        benchmark::DoNotOptimize(bitmaps[0].get());
    }
}

int Main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const test::TempFolder folder;
    const fs::path detailed = folder.Path() / "detailed-4096x4096.gif";
    test::WriteWhole(detailed, OneFrameFile(kSide, kSide, test::LzwEncoded(DetailedPicture(), 8)));
    const fs::path costly = folder.Path() / "4g-pixels-16x16.gif";
    test::WriteWhole(costly, OneFrameFile(16, 16, test::LzwZeros(int64_t{65535} * 65535)));

    const auto add = [](const char* name, auto run) {
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime()
            ->Repetitions(7)
            ->ComputeStatistics(
                "min",
                [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
            ->ReportAggregatesOnly(true);
    };
    add("Detailed4096/QtDecodeAlone", [&](benchmark::State& s) { QtDecode(s, detailed); });
    add("Detailed4096/Walk", [&](benchmark::State& s) { Walk(s, detailed); });
    add("Detailed4096/AsAModelsMap", [&](benchmark::State& s) { Import(s, detailed, true); });
    add("Costly4GPixels/Walk", [&](benchmark::State& s) { Walk(s, costly); });
    add("Costly4GPixels/AsAModelsMap", [&](benchmark::State& s) { Import(s, costly, false); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace
} // namespace quorvane::bench

int main(int argc, char** argv) {
    return quorvane::bench::Main(argc, argv);
}
