// Loads arbitrary bytes as a 3DS file, reads every chunk's data, every mesh and every material.
// Errors of the reader are expected; anything else (a crash, a leak, a hang) is a finding.

#include "import/3ds/chunk_data.h"
#include "import/3ds/file.h"
#include "platform/streams.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace quorvane;

template <typename Call> void Tolerate(Call call) {
    try {
        call();
    } catch (const Exception&) {
    }
}

// Every array of a mesh must hold exactly its count.
void CheckMesh(const TMesh3DS& mesh) {
    bool sound = mesh.Vertices.size() == mesh.VertexCount && mesh.Faces.size() == mesh.FaceCount &&
                 mesh.TexVertices.size() == mesh.TexVertexCount &&
                 mesh.VertexFlags.size() == mesh.VertexFlagCount &&
                 mesh.MaterialGroups.size() == mesh.MaterialGroupCount &&
                 mesh.ProcData.size() == mesh.ProcDataSize;
    for (const TObjMat3DS& group : mesh.MaterialGroups) {
        sound = sound && group.FaceNumbers.size() == group.FaceCount;
    }
    if (!sound) {
        std::abort();
    }
}

// Reads each chunk's record once and releases it again.
void ReadEveryChunk(TFile3DS& file, TChunk3DS* root) {
    std::vector<TChunk3DS*> pending{root};
    while (!pending.empty()) {
        TChunk3DS* chunk = pending.back();
        pending.pop_back();
        for (TChunk3DS* c = chunk->FirstChild.get(); c; c = c->NextSibling.get()) {
            pending.push_back(c);
        }
        const bool cached = chunk->Data != nullptr;
        Tolerate([&] { ReadChunkData(file, *chunk); });
        if (!cached) {
            FreeChunkData(*chunk);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<int64_t>(size));
    stream.SetPosition(0);
    TFile3DS file;
    try {
        file.LoadFromStream(stream);
    } catch (const Exception&) {
        return 0;
    }
    Tolerate([&] {
        const int32_t meshes = file.Objects().GetMeshCount();
        for (int32_t i = 0; i < meshes; ++i) {
            Tolerate([&] {
                if (const TMesh3DS* mesh = file.Objects().GetMesh(i)) {
                    CheckMesh(*mesh);
                }
            });
        }
    });
    Tolerate([&] {
        const int32_t materials = file.Materials().GetCount();
        for (int32_t i = 0; i < materials; ++i) {
            Tolerate([&] { file.Materials().GetMaterial(i); });
        }
        file.Materials().GetMaterialByName("");
    });
    ReadEveryChunk(file, file.Database().RootChunk.get());
    return 0;
}
