#pragma once

#include "import/3ds/records.h"

#include <memory>
#include <string>
#include <vector>

namespace quorvane {

// Records of lights, cameras and keyframer tracks that the file object's lists can hold. The
// reader fills none of them; the lists release whatever they hold.

struct TSpotLight3DS {
    std::string Projector;
};

struct TLight3DS {
    std::string Name;
    std::vector<std::string> Exclude;    // names of the objects the light leaves out
    std::unique_ptr<TSpotLight3DS> Spot; // spot lights only
};

struct TCamera3DS {
    std::string Name;
};

template <typename Value> struct TKeyTrack3DS {
    std::vector<TKeyHeader3DS> Keys;
    std::vector<Value> Values;
};

struct TKFCamera3DS {
    std::string Name, Parent, TargetParent;
    TKeyTrack3DS<TPoint3DS> Position;
    TKeyTrack3DS<float> Fov;
    TKeyTrack3DS<float> Roll;
    TKeyTrack3DS<TPoint3DS> Target;
};

struct TKFAmbient3DS {
    TKeyTrack3DS<TColorF3DS> Color;
};

struct TKFMesh3DS {
    std::string Name, Parent, InstanceName;
    TKeyTrack3DS<TPoint3DS> Position;
    TKeyTrack3DS<TRotKey3DS> Rotation;
    TKeyTrack3DS<TPoint3DS> Scale;
    TKeyTrack3DS<std::string> Morph;
    std::vector<TKeyHeader3DS> HideKeys;
};

struct TKFOmni3DS {
    std::string Name, Parent;
    TKeyTrack3DS<TPoint3DS> Position;
    TKeyTrack3DS<TColorF3DS> Color;
};

struct TKFSpot3DS {
    std::string Name, Parent, TargetParent;
    TKeyTrack3DS<TPoint3DS> Position;
    TKeyTrack3DS<TColorF3DS> Color;
    TKeyTrack3DS<float> Hotspot;
    TKeyTrack3DS<float> Falloff;
    TKeyTrack3DS<float> Roll;
    TKeyTrack3DS<TPoint3DS> Target;
};

// Each frees the record with its arrays and strings; the variable ends empty.
void ReleaseLight(std::unique_ptr<TLight3DS>& light);
void ReleaseCamera(std::unique_ptr<TCamera3DS>& camera);
void ReleaseKFCamera(std::unique_ptr<TKFCamera3DS>& camera);
void ReleaseKFAmbient(std::unique_ptr<TKFAmbient3DS>& ambient);
void ReleaseKFMesh(std::unique_ptr<TKFMesh3DS>& mesh);
void ReleaseKFOmni(std::unique_ptr<TKFOmni3DS>& omni);
void ReleaseKFSpot(std::unique_ptr<TKFSpot3DS>& spot);

} // namespace quorvane
