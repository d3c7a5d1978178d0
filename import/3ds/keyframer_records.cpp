/*
 * Each release function resets its unique_ptr, which destroys the record with the strings, vectors
 * and nested spot record it owns. A pointer that is already empty stays empty.
 */
#include "import/3ds/keyframer_records.h"

namespace quorvane {

void ReleaseLight(std::unique_ptr<TLight3DS>& light) {
    light.reset();
}

void ReleaseCamera(std::unique_ptr<TCamera3DS>& camera) {
    camera.reset();
}

void ReleaseKFCamera(std::unique_ptr<TKFCamera3DS>& camera) {
    camera.reset();
}

void ReleaseKFAmbient(std::unique_ptr<TKFAmbient3DS>& ambient) {
    ambient.reset();
}

void ReleaseKFMesh(std::unique_ptr<TKFMesh3DS>& mesh) {
    mesh.reset();
}

void ReleaseKFOmni(std::unique_ptr<TKFOmni3DS>& omni) {
    omni.reset();
}

void ReleaseKFSpot(std::unique_ptr<TKFSpot3DS>& spot) {
    spot.reset();
}

} // namespace quorvane
