/*
 * Each setter notifies through Changed only when the value differs.
 */
#include "platform/dx/light.h"

namespace quorvane {

void TdxLight::SetLightType(TdxLightType type) {
    if (type != lightType_) {
        lightType_ = type;
        Changed();
    }
}

void TdxLight::SetEnabled(bool enabled) {
    if (enabled != enabled_) {
        enabled_ = enabled;
        Changed();
    }
}

void TdxLight::AssignTo(TdxObject& target) const {
    TdxVisualObject::AssignTo(target);
    // Type and enabled state go over only when the target is a light too, through its setters, so
    // the target reports its own changes.
    if (auto* light = dynamic_cast<TdxLight*>(&target)) {
        light->SetLightType(lightType_);
        light->SetEnabled(enabled_);
    }
}

} // namespace quorvane
