/*
 * Holds the file's meshes as slots that are counted from the database and then read one by one on
 * first access. ClearLists releases the mesh, light and camera lists together.
 */
#include "import/3ds/object_list.h"

#include "import/3ds/file.h"
#include "import/3ds/record_slots.h"

#include <algorithm>

namespace quorvane {

TObjectList::~TObjectList() {
    ClearLists();
}

void TObjectList::ClearLists() {
    ReleaseAll(meshes_, ReleaseMesh);
    ReleaseAll(OmniLights, ReleaseLight);
    ReleaseAll(SpotLights, ReleaseLight);
    ReleaseAll(Cameras, ReleaseCamera);
}

int32_t TObjectList::GetMeshCount() {
    // Only an empty list is re-counted, so for a file without meshes the database is asked again
    // on every call.
    if (meshes_.empty()) {
        meshes_.resize(
            static_cast<size_t>(std::max(0, quorvane::GetMeshCount(source_, source_.Database()))));
    }
    return static_cast<int32_t>(meshes_.size());
}

TMesh3DS* TObjectList::GetMesh(int32_t index) {
    GetMeshCount();
    return SlotRecord(meshes_, index, [&] {
        auto mesh = std::make_unique<TMesh3DS>();
        GetMeshByIndex(*mesh, source_, source_.Database(), index);
        return mesh;
    });
}

} // namespace quorvane
