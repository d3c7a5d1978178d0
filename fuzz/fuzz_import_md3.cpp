// Imports arbitrary bytes as an MD3 model into a model node. Errors of the import are expected;
// a crash, a leak, a hang, an index naming no vertex, or a node left hidden or a scene left
// updating is a finding.
//
// Inputs that declare more than 16 MiB of records are left out: they are within the reader's
// limits (256 MiB per array, 1 GiB in all) but beyond the fuzzer's memory and time budget per
// input. So are inputs of more than 4096 surfaces, which the reader refuses before reading them.
// The unit tests cover those limits.

#include "import/import_md3.h"
#include "import/md3/file.h"
#include "platform/byte_order.h"
#include "platform/dx/bitmap_list.h"
#include "platform/dx/dummy.h"
#include "platform/dx/mesh.h"
#include "platform/dx/scene.h"
#include "platform/streams.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace quorvane;

constexpr int64_t kBudget = int64_t{16} << 20;
constexpr int64_t kMaxSurfaces = 4096;

// Whether the records the file declares, found the way the reader finds them, fit the budget.
// Negative counts fit: the reader refuses them before allocating.
bool WithinBudget(const uint8_t* data, size_t size) {
    const auto end = static_cast<int64_t>(size);
    // A field cut off by the end of the data keeps the bytes that are there, as in the reader.
    const auto i32 = [&](int64_t at) -> int64_t {
        uint8_t bytes[4] = {};
        for (int64_t i = 0; i < 4; ++i) {
            if (at + i < end) {
                bytes[i] = data[at + i];
            }
        }
        return LoadI32LE(bytes);
    };
    const auto records = [](int64_t count, int64_t bytes) {
        return std::max<int64_t>(count, 0) * bytes;
    };
    const int64_t frames = std::max<int64_t>(i32(76), 0), tags = i32(80), surfaces = i32(84);
    if (frames > kBudget || tags > kBudget || surfaces > kMaxSurfaces) {
        return false;
    }
    const int64_t head = records(frames, 56) + records(frames * tags, 112);
    int64_t total = head + records(surfaces, sizeof(TMD3MeshData));
    int64_t start = std::min(end, 108 + head); // the reader stops at the end of the data
    for (int64_t s = 0; s < surfaces && total <= kBudget; ++s) {
        // A surface header before the start of the data reads as zeros.
        const auto field = [&](int64_t offset) { return start < 0 ? 0 : i32(start + offset); };
        const int64_t verts = std::max<int64_t>(field(80), 0);
        if (verts > kBudget) {
            return false;
        }
        total += records(field(76), 68) + records(field(84), 12) + records(verts, 8) +
                 records(verts * field(72), 8) + records(verts, 32);
        start += field(104);
    }
    return total <= kBudget;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WithinBudget(data, size)) {
        return -1;
    }
    TComponent form;
    auto* scene = new TdxScene(&form);
    auto* node = new TdxDummy(&form);
    node->SetParent(scene);
    auto* bitmaps = new TdxBitmapList(&form);
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<int64_t>(size));
    stream.SetPosition(0);
    try {
        ImportMD3Model("model.md3", bitmaps, stream, node, nullptr);
    } catch (const Exception&) {
    }
    Check(node->Visible() && !scene->IsUpdating() && bitmaps->Bitmaps().Count() == 0);
    for (TdxObject* child : node->ChildList()) {
        const auto* mesh = dynamic_cast<const TdxMesh*>(child);
        Check(mesh != nullptr);
        const auto& vertices = mesh->Data().Vertices();
        for (const uint32_t index : mesh->Data().Indices()) {
            Check(index < vertices.size());
        }
    }
    return 0;
}
