#include "import/3ds/object_list.h"

#include "import/3ds/file.h"
#include "platform/exception.h"

#include <algorithm>

namespace quorvane {

TObjectList::~TObjectList() {
    ClearLists();
}

void TObjectList::ClearLists() {
    for (auto& mesh : meshes_) {
        ReleaseMesh(mesh);
    }
    meshes_.clear();
    for (auto& light : OmniLights) {
        ReleaseLight(light);
    }
    OmniLights.clear();
    for (auto& light : SpotLights) {
        ReleaseLight(light);
    }
    SpotLights.clear();
    for (auto& camera : Cameras) {
        ReleaseCamera(camera);
    }
    Cameras.clear();
}

int32_t TObjectList::GetMeshCount() {
    if (meshes_.empty()) {
        meshes_.resize(
            static_cast<size_t>(std::max(0, quorvane::GetMeshCount(source_, source_.Database()))));
    }
    return static_cast<int32_t>(meshes_.size());
}

TMesh3DS* TObjectList::GetMesh(int32_t index) {
    if (GetMeshCount() == 0) {
        return nullptr;
    }
    if (index < 0 || index >= GetMeshCount()) {
        throw EListError(index);
    }
    auto& slot = meshes_[static_cast<size_t>(index)];
    if (!slot) {
        auto mesh = std::make_unique<TMesh3DS>();
        GetMeshByIndex(*mesh, source_, source_.Database(), index);
        slot = std::move(mesh);
    }
    return slot.get();
}

} // namespace quorvane
