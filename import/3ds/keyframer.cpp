/*
 * Destroying a TKeyFramer passes each record list and the ambient record to its release function.
 */
#include "import/3ds/keyframer.h"

#include "import/3ds/record_slots.h"

namespace quorvane {

TKeyFramer::~TKeyFramer() {
    ClearLists();
}

void TKeyFramer::ClearLists() {
    ReleaseAll(KFMeshes, ReleaseKFMesh);
    ReleaseAll(KFOmnis, ReleaseKFOmni);
    ReleaseAll(KFSpots, ReleaseKFSpot);
    ReleaseAll(KFCameras, ReleaseKFCamera);
    ReleaseKFAmbient(KFAmbient);
}

} // namespace quorvane
