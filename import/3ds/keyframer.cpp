#include "import/3ds/keyframer.h"

namespace quorvane {

TKeyFramer::~TKeyFramer() {
    ClearLists();
}

void TKeyFramer::ClearLists() {
    for (auto& mesh : KFMeshes) {
        ReleaseKFMesh(mesh);
    }
    KFMeshes.clear();
    for (auto& omni : KFOmnis) {
        ReleaseKFOmni(omni);
    }
    KFOmnis.clear();
    for (auto& spot : KFSpots) {
        ReleaseKFSpot(spot);
    }
    KFSpots.clear();
    for (auto& camera : KFCameras) {
        ReleaseKFCamera(camera);
    }
    KFCameras.clear();
    ReleaseKFAmbient(KFAmbient);
}

} // namespace quorvane
