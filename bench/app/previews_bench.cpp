// The preview pipeline of the main window, step by step, and "open a model and get its
// previews" beside a peer that renders a model file to an image in a whole process.
#include "app/form_main.h"
#include "platform/vx/bitmap.h"
#include "temp_folder.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace quorvane {
namespace {

const char* const kCat = "/usr/share/glmark2/models/cat.3ds";

// The one window of the run, made and freed by main() while the application object lives.
std::unique_ptr<TfrmMain> window;

TfrmMain& Window() {
    return *window;
}

void BM_RenderPreviews(benchmark::State& state) {
    TfrmMain& w = Window();
    for (auto _ : state) {
        w.RenderPreviews();
    }
}

void BM_Step1_Render3DAndReadBack(benchmark::State& state) {
    TfrmMain& w = Window();
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.RenderModel());
    }
}

void BM_Step2_FlipIntoSnapshot(benchmark::State& state) {
    TfrmMain& w = Window();
    for (auto _ : state) {
        w.FlipIntoSnapshot();
    }
}

void BM_Step3_MasterReduction(benchmark::State& state) {
    TfrmMain& w = Window();
    for (auto _ : state) {
        TvxBitmap master(256, 256);
        w.DrawMaster(master);
        benchmark::DoNotOptimize(master.Bits());
    }
}

void BM_Step4_Shadow(benchmark::State& state) {
    TfrmMain& w = Window();
    TvxBitmap master(256, 256);
    w.DrawMaster(master);
    for (auto _ : state) {
        w.AddShadow(master);
    }
}

void BM_Step5_Previews(benchmark::State& state) {
    TfrmMain& w = Window();
    TvxBitmap master(256, 256);
    w.DrawMaster(master);
    for (auto _ : state) {
        w.FillPreviews(master);
    }
}

void BM_OpenModelAndPreviews_Quorvane(benchmark::State& state) {
    TfrmMain& w = Window();
    for (auto _ : state) {
        w.LoadModel(kCat);
        w.RenderPreviews();
    }
}

// The peer as a person would run it: one whole process per model.
void BM_OpenModelAndPreviews_Peer_f3d(benchmark::State& state) {
    const test::TempFolder folder; // its own output place, so runs side by side never meet
    const std::string command = "f3d --output='" + (folder / "f3d.png").string() +
                                "' --resolution=1024,1024 " + kCat + " >/dev/null 2>&1";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const auto end = std::chrono::steady_clock::now();
        if (status != 0) {
            state.SkipWithError("f3d failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

BENCHMARK(BM_RenderPreviews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step1_Render3DAndReadBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step2_FlipIntoSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step3_MasterReduction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step4_Shadow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step5_Previews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenModelAndPreviews_Quorvane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenModelAndPreviews_Peer_f3d)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvane

int main(int argc, char** argv) {
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    quorvane::window = std::make_unique<quorvane::TfrmMain>();
    quorvane::window->show();
    QApplication::processEvents();
    benchmark::RunSpecifiedBenchmarks();
    quorvane::window.reset();
    benchmark::Shutdown();
    return 0;
}
