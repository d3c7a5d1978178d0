#pragma once

#include "import/3ds/keyframer_records.h"
#include "import/3ds/mesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvane {

class TFile3DS;

// The file's meshes, read slot by slot on first access; only Meshes is ever filled.
class TObjectList {
public:
    explicit TObjectList(TFile3DS& source) : source_(source) {}
    ~TObjectList();
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;

    void ClearLists();
    int32_t GetMeshCount();
    // Null when the list is empty; an index outside it raises EListError.
    TMesh3DS* GetMesh(int32_t index);

    std::vector<std::unique_ptr<TLight3DS>> OmniLights;
    std::vector<std::unique_ptr<TLight3DS>> SpotLights;
    std::vector<std::unique_ptr<TCamera3DS>> Cameras;

private:
    TFile3DS& source_;
    std::vector<std::unique_ptr<TMesh3DS>> meshes_;
};

} // namespace quorvane
