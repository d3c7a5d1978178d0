// Icon export beside peer tools on the same picture: SaveIcnsFile against png2icns,
// SaveIcoFile against ImageMagick's convert of six PNGs, EncodeJpeg2000 against opj_compress.
// The peers run as whole processes. The picture is a real rendered icon: the main window loads a
// model and renders its six previews, with antialiased edges and the soft drop shadow.

#include "app/form_main.h"
#include "app/widgets/image_view.h"
#include "app/widgets/track_bar.h"
#include "export/icns_writer.h"
#include "export/ico_writer.h"
#include "export/jpeg2000/encoder.h"
#include "platform/dx/dummy.h"
#include "platform/streams.h"
#include "platform/vx/bitmap.h"
#include "platform/vx/image_bytes.h"
#include "temp_folder.h"

#include <QApplication>
#include <QImage>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace quorvane::bench {
namespace {

namespace fs = std::filesystem;

using test::TempFolder;

// Runs a program with its output discarded and returns its exit status.
int RunProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RunPeer(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state) {
        if (RunProcess(args) != 0) {
            state.SkipWithError(("failed: " + args[0]).c_str());
            break;
        }
    }
}

int64_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<int64_t>(size);
}

// The length of the data of one element of an .icns file, or -1.
int64_t IcnsElementSize(const std::string& path, const std::string& type) {
    if (FileSize(path) < 0) {
        return -1; // not written: its benchmark was left out by a filter
    }
    TMemoryStream file;
    file.LoadFromFile(path);
    const uint8_t* p = file.Memory();
    for (int64_t at = 8; at + 8 <= file.Size();) {
        const uint32_t length = qFromBigEndian<uint32_t>(p + at + 4);
        if (std::string(reinterpret_cast<const char*>(p + at), 4) == type) {
            return length - 8;
        }
        if (length < 8) {
            break;
        }
        at += length;
    }
    return -1;
}

// Keeps the real time per iteration of every benchmark while printing as usual.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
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

// The model whose rendered previews are the picture, and the zoom slider's value that makes it
// fill most of the icon, as a user would set it.
const char* const kModel = "/usr/share/glmark2/models/horse.3ds";
constexpr float kZoom = -4;

// The six previews (16 to 256 pixels) that the main window renders for the model, copied out of
// the window; empty when nothing could be rendered.
std::map<int, std::unique_ptr<TvxBitmap>> RenderIcons(const char* model) {
    auto window = std::make_unique<TfrmMain>();
    window->show();
    QApplication::processEvents();
    window->LoadModel(model);
    window->TrackBar1->SetValue(kZoom);
    if (window->MeshOwner->ChildrenCount() == 0 || !window->RenderModel()) {
        return {};
    }
    window->RenderPreviews();
    const std::map<int, TvxImage*> previews = {{16, window->image16},   {32, window->image32},
                                               {48, window->image48},   {64, window->image64},
                                               {128, window->image128}, {256, window->image256}};
    std::map<int, std::unique_ptr<TvxBitmap>> icons;
    for (const auto& [size, preview] : previews) {
        const TvxBitmap& bitmap = preview->Bitmap();
        auto copy = std::make_unique<TvxBitmap>(bitmap.Width(), bitmap.Height());
        std::memcpy(copy->Bits(), bitmap.Bits(),
                    static_cast<size_t>(bitmap.Width()) * bitmap.Height() * 4);
        icons[size] = std::move(copy);
    }
    return icons;
}

int Main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Every file goes to memory-backed storage where there is one, so that the figures show the
    // encoders rather than the disk; two runs on the disk show what a save costs there.
    const fs::path memoryBacked = "/dev/shm";
    const TempFolder folder(fs::is_directory(memoryBacked) ? memoryBacked
                                                           : fs::temp_directory_path());
    const TempFolder diskFolder(fs::temp_directory_path());

    std::map<int, std::unique_ptr<TvxBitmap>> icons = RenderIcons(kModel);
    if (icons.empty()) {
        std::fprintf(stderr, "cannot render %s: no OpenGL context or no model\n", kModel);
        return 1;
    }
    std::vector<std::string> icnsPngs, icoPngs;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string png = (folder / (std::to_string(size) + ".png")).string();
        if (!icons[size]->Image().save(QString::fromStdString(png), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", png.c_str());
            return 1;
        }
        icoPngs.push_back(png);
        if (size != 64) {
            icnsPngs.push_back(png);
        }
    }
    const TvxBitmap &b16 = *icons[16], &b32 = *icons[32], &b48 = *icons[48], &b64 = *icons[64],
                    &b128 = *icons[128], &b256 = *icons[256];

    const std::string ourIcns = (folder / "ours.icns").string();
    const std::string peerIcns = (folder / "peer.icns").string();
    const std::string ourIco = (folder / "ours.ico").string();
    const std::string peerIco = (folder / "peer.ico").string();
    const std::string ourJp2 = (folder / "ours.jp2").string();
    const std::string peerJp2 = (folder / "peer.jp2").string();
    std::vector<std::string> png2icns = {"png2icns", peerIcns};
    png2icns.insert(png2icns.end(), icnsPngs.begin(), icnsPngs.end());
    std::vector<std::string> convert = {"/usr/bin/convert"};
    convert.insert(convert.end(), icoPngs.begin(), icoPngs.end());
    convert.push_back(peerIco);
    const std::vector<std::string> opjCompress = {"opj_compress", "-i",
                                                  (folder / "256.png").string(), "-o", peerJp2};

    // Peers spend their time in child processes, so every figure is wall-clock time.
    const auto add = [](const char* name, auto run) {
        benchmark::RegisterBenchmark(name, run)->UseRealTime()->Unit(benchmark::kMillisecond);
    };
    add("SaveIcnsFile", [&](benchmark::State& state) {
        for (auto _ : state) {
            SaveIcnsFile(b16, b32, b48, b128, b256, ourIcns);
        }
    });
    add("SaveIcnsFile (disk)", [&](benchmark::State& state) {
        for (auto _ : state) {
            SaveIcnsFile(b16, b32, b48, b128, b256, (diskFolder / "ours.icns").string());
        }
    });
    add("png2icns (process)", [&](benchmark::State& state) { RunPeer(state, png2icns); });
    add("SaveIcoFile", [&](benchmark::State& state) {
        for (auto _ : state) {
            SaveIcoFile(&b16, &b32, &b48, &b64, &b128, &b256, ourIco);
        }
    });
    add("SaveIcoFile (disk)", [&](benchmark::State& state) {
        for (auto _ : state) {
            SaveIcoFile(&b16, &b32, &b48, &b64, &b128, &b256, (diskFolder / "ours.ico").string());
        }
    });
    // The part of SaveIcoFile spent in the platform's PNG codec: straight colours at the
    // writer's quality 60, as SaveIcoFile writes its 256 entry.
    add("PNG of the 256 entry", [&](benchmark::State& state) {
        const QImage straight = b256.StraightImage();
        for (auto _ : state) {
            const std::vector<uint8_t> png = EncodeImage(straight, "png", 60);
            benchmark::DoNotOptimize(png.data());
        }
    });
    add("convert six PNGs to ico (process)",
        [&](benchmark::State& state) { RunPeer(state, convert); });
    add("EncodeJpeg2000 256", [&](benchmark::State& state) {
        for (auto _ : state) {
            TMemoryStream stream;
            EncodeJpeg2000(b256, stream);
            benchmark::DoNotOptimize(stream.Memory());
        }
        TMemoryStream stream;
        EncodeJpeg2000(b256, stream);
        WriteWholeFile(ourJp2, stream.Memory(), stream.Size());
    });
    add("opj_compress lossless (process)",
        [&](benchmark::State& state) { RunPeer(state, opjCompress); });
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const auto time = [&](const std::string& name) {
        const auto found = collector.milliseconds.find(name);
        return found == collector.milliseconds.end() ? -1.0 : found->second;
    };
    // Aim: under aimMs when given, otherwise faster than the peer.
    const auto row = [&](const std::string& ours, const std::string& peer, double aimMs) {
        const double a = time(ours), b = time(peer);
        const bool met = a > 0 && (aimMs > 0 ? a < aimMs : a < b);
        std::printf("%-22s %8.3f ms   %-34s %8.3f ms   peer/ours %6.2fx   aim %s\n", ours.c_str(),
                    a, peer.c_str(), b, a > 0 ? b / a : 0.0, met ? "met" : "missed");
    };
    std::printf("\n== times (real, per call)\n");
    row("SaveIcnsFile", "png2icns (process)", 10.0);
    row("SaveIcnsFile (disk)", "png2icns (process)", 10.0);
    row("SaveIcoFile", "convert six PNGs to ico (process)", 3.0);
    row("SaveIcoFile (disk)", "convert six PNGs to ico (process)", 3.0);
    row("EncodeJpeg2000 256", "opj_compress lossless (process)", 0.0);

    std::printf("\n== sizes (bytes)\n");
    const auto sizeRow = [](const char* what, int64_t ours, int64_t peer) {
        std::printf("%-28s ours %8lld  peer %8lld  ours/peer %5.3f\n", what,
                    static_cast<long long>(ours), static_cast<long long>(peer),
                    peer > 0 ? static_cast<double>(ours) / static_cast<double>(peer) : 0.0);
    };
    sizeRow("ic08 element data", IcnsElementSize(ourIcns, "ic08"),
            IcnsElementSize(peerIcns, "ic08"));
    sizeRow(".icns file", FileSize(ourIcns), FileSize(peerIcns));
    sizeRow(".ico file", FileSize(ourIco), FileSize(peerIco));
    sizeRow("JP2 of the 256 image", FileSize(ourJp2), FileSize(peerJp2));
    return 0;
}

} // namespace
} // namespace quorvane::bench

int main(int argc, char** argv) {
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return quorvane::bench::Main(argc, argv);
}
