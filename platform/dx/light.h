#pragma once

#include "platform/dx/visual_object.h"

namespace quorvane {

enum TdxLightType { dxLightDirectional, dxLightPoint, dxLightSpot };

// A light with a grey ambient term and white diffuse and specular terms. A directional light
// shines along its own Y axis; a point light shines from its absolute position; a spot light
// shines from there along its Y axis within a cone. A disabled light contributes nothing.
class TdxLight : public TdxVisualObject {
public:
    explicit TdxLight(TComponent* owner = nullptr) : TdxVisualObject(owner) {}

    TdxLightType LightType() const { return lightType_; }
    void SetLightType(TdxLightType type);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    void AssignTo(TdxObject& target) const override;

protected:
    TdxObject* CreateSame(TComponent* owner) const override { return new TdxLight(owner); }

private:
    TdxLightType lightType_ = dxLightDirectional;
    bool enabled_ = true;
};

} // namespace quorvane
