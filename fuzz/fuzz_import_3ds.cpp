// Imports arbitrary bytes as a 3DS model into a model node, with a texture list, a copy target
// and a folder that holds a texture. Errors of the import are expected; a crash, a leak, a hang,
// an index naming no vertex, or a node left hidden or a scene left updating is a finding.

#include "import/import_3ds.h"
#include "platform/dx/bitmap_list.h"
#include "platform/dx/dummy.h"
#include "platform/dx/mesh.h"
#include "platform/dx/scene.h"
#include "platform/streams.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace quorvane;

// A folder with one small texture, "tex.tga", made once per fuzzing process.
const std::string& ModelFileName() {
    static const std::string name = [] {
        std::string folder =
            (std::filesystem::temp_directory_path() / "fuzz-import-3ds-XXXXXX").string();
        if (!mkdtemp(folder.data())) {
            std::abort();
        }
        const uint8_t tga[] = {0, 0, 2, 0, 0,  0, 0,   0, 0, 0, 0,   0,
                               2, 0, 1, 0, 24, 0, 255, 0, 0, 0, 255, 0};
        std::ofstream(folder + "/tex.tga", std::ios::binary)
            .write(reinterpret_cast<const char*>(tga), sizeof tga);
        return folder + "/model.3ds";
    }();
    return name;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TComponent form;
    auto* scene = new TdxScene(&form);
    auto* node = new TdxDummy(&form);
    node->SetParent(scene);
    auto* bitmaps = new TdxBitmapList(&form);
    auto* extra = new TdxDummy(&form);
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<int64_t>(size));
    stream.SetPosition(0);
    try {
        Import3DSModel(ModelFileName(), bitmaps, stream, node, extra);
    } catch (const Exception&) {
    }
    Check(node->Visible() && !scene->IsUpdating());
    for (TdxObject* child : node->ChildList()) {
        const auto* mesh = dynamic_cast<const TdxMesh*>(child);
        Check(mesh != nullptr);
        const auto& vertices = mesh->Data().Vertices();
        for (const uint32_t index : mesh->Data().Indices()) {
            Check(index < vertices.size());
        }
        Check(mesh->Material().Bitmap().empty() ||
              bitmaps->Bitmaps().Find(mesh->Material().Bitmap()) != nullptr);
    }
    return 0;
}
