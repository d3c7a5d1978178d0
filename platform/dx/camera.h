#pragma once

#include "platform/dx/visual_object.h"

namespace quorvane {

// A camera looks along its own Y axis with its own Z axis up, with a 45-degree vertical field
// of view and depths from 1 to 1000.
class TdxCamera : public TdxVisualObject {
public:
    explicit TdxCamera(TComponent* owner = nullptr) : TdxVisualObject(owner) {}

    static constexpr float FieldOfView = 45.0f; // vertical, degrees
    static constexpr float NearDepth = 1.0f;
    static constexpr float FarDepth = 1000.0f;

protected:
    TdxObject* CreateSame(TComponent* owner) const override { return new TdxCamera(owner); }
};

} // namespace quorvane
