// Off-screen render and read-back at 1024 x 1024 through the window's camera rig: the rounded
// cube, and a generated mesh of 50,000 triangles.
#include "gui_main.h"
#include "platform/dx/round_cube.h"
#include "platform/render/gl_test_support.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace quorvane {
namespace {

using namespace quorvane::test;

// A sphere of rows x columns quads, 2 x rows x columns triangles, clockwise seen from outside.
void MakeSphere(TdxMesh& mesh, int rows, int columns) {
    // The grid has (rows + 1) x (columns + 1) vertices because the poles and the phi = 2π seam are
    // repeated, so u = c/columns and v = r/rows each reach 1. For example, 125 x 200 gives 126 x
    // 201 = 25,326 vertices.
    std::vector<TdxTexVertexNormal> vertices;
    for (int r = 0; r <= rows; ++r) {
        const double theta = std::numbers::pi * r / rows;
        for (int c = 0; c <= columns; ++c) {
            const double phi = 2 * std::numbers::pi * c / columns;
            const auto x = static_cast<float>(std::sin(theta) * std::cos(phi));
            const auto y = static_cast<float>(std::sin(theta) * std::sin(phi));
            const auto z = static_cast<float>(std::cos(theta));
            // The position is the unit direction halved (radius 0.5), followed by the unit
            // direction itself and then the texture coordinates.
            vertices.push_back(Vertex(x / 2, y / 2, z / 2, x, y, z, static_cast<float>(c) / columns,
                                      static_cast<float>(r) / rows));
        }
    }
    std::vector<uint32_t> indices;
    // Each row holds columns + 1 vertices, so the vertex below index a is a + stride.
    const auto stride = static_cast<uint32_t>(columns + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rows); ++r) {
        for (uint32_t c = 0; c < static_cast<uint32_t>(columns); ++c) {
            const uint32_t a = r * stride + c;
            // Each quad with top-left corner a becomes two triangles, (a, a+1, a+stride+1) and (a,
            // a+stride+1, a+stride). For example, 125 x 200 quads give 50,000 triangles and
            // 150,000 indices.
            indices.insert(indices.end(),
                           {a, a + 1, a + stride + 1, a, a + stride + 1, a + stride});
        }
    }
    mesh.Data().Assign(std::move(vertices), std::move(indices));
}

void RenderLoop(benchmark::State& state, TdxMesh& mesh, DesignScene& s) {
    // Parenting the mesh to the model places it under the model's scale.
    mesh.SetParent(&s.model);
    TdxOffscreenBitmap target(1024, 1024);
    s.model.Scale().SetVector({2, 2, 2}); // as the window renders its previews
    // One render before the loop checks for a context, so the benchmark is skipped when the render
    // fails.
    if (!dxRenderNode(target.Canvas(), s.model, s.camera, {&s.light1})) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        dxRenderNode(target.Canvas(), s.model, s.camera, {&s.light1});
        // The offset is row 512 at 4 bytes x 1024 pixels, plus 2048 bytes, which is pixel 512: the
        // centre pixel. Reading it keeps the read-back from being optimized away.
        benchmark::DoNotOptimize(target.Bits()[512 * 1024 * 4 + 2048]);
    }
    state.counters["triangles"] = mesh.Data().TriangleCount();
}

void BM_RenderNothing(benchmark::State& state) {
    DesignScene s;
    auto* cube = new TdxRoundCube(&s.owner);
    // With the cube hidden, this run gives a baseline for the render pass and read-back.
    cube->SetVisible(false);
    RenderLoop(state, *cube, s);
}
BENCHMARK(BM_RenderNothing)->Unit(benchmark::kMillisecond);

void BM_RenderRoundCube(benchmark::State& state) {
    DesignScene s;
    auto* cube = new TdxRoundCube(&s.owner);
    cube->Material().SetDiffuse("#FFEE6F8C");
    RenderLoop(state, *cube, s);
}
BENCHMARK(BM_RenderRoundCube)->Unit(benchmark::kMillisecond);

void BM_Render50000Triangles(benchmark::State& state) {
    DesignScene s;
    auto* sphere = new TdxMesh(&s.owner);
    // With 125 rows and 200 columns, 2 x 125 x 200 = 50,000 triangles.
    MakeSphere(*sphere, 125, 200);
    RenderLoop(state, *sphere, s);
}
BENCHMARK(BM_Render50000Triangles)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvane

int main(int argc, char** argv) {
    quorvane::test::UseOffscreenWithoutDisplay();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
