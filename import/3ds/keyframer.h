/*
 * TKeyFramer holds the keyframer record lists of one TFile3DS. It refers to that file without
 * owning it, so the file must outlive any use of Source(). It cannot be copied, and its destructor
 * clears every list.
 */
#pragma once

#include "import/3ds/keyframer_records.h"

#include <memory>
#include <vector>

namespace quorvane {

class TFile3DS;

// Lists of keyframer records; the reader fills none of them.
class TKeyFramer {
public:
    explicit TKeyFramer(TFile3DS& source) : source_(source) {}
    ~TKeyFramer();
    TKeyFramer(const TKeyFramer&) = delete;
    TKeyFramer& operator=(const TKeyFramer&) = delete;

    void ClearLists();
    TFile3DS& Source() { return source_; }

    std::vector<std::unique_ptr<TKFMesh3DS>> KFMeshes;
    std::vector<std::unique_ptr<TKFOmni3DS>> KFOmnis;
    std::vector<std::unique_ptr<TKFSpot3DS>> KFSpots;
    std::vector<std::unique_ptr<TKFCamera3DS>> KFCameras;
    std::unique_ptr<TKFAmbient3DS> KFAmbient;

private:
    TFile3DS& source_;
};

} // namespace quorvane
