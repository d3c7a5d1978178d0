/*
 * Each setter runs the change callback only when the value differs, while Assign copies all four
 * properties and runs it once, even when nothing differs.
 */
#include "platform/dx/material.h"

namespace quorvane {

void TdxMaterial::SetDiffuseColor(TAlphaColor color) {
    if (color != diffuse_) {
        diffuse_ = color;
        Changed();
    }
}

void TdxMaterial::SetAmbientColor(TAlphaColor color) {
    if (color != ambient_) {
        ambient_ = color;
        Changed();
    }
}

void TdxMaterial::SetFillMode(TdxFillMode mode) {
    if (mode != fillMode_) {
        fillMode_ = mode;
        Changed();
    }
}

void TdxMaterial::SetBitmap(const std::string& name) {
    if (name != bitmap_) {
        bitmap_ = name;
        Changed();
    }
}

void TdxMaterial::Assign(const TdxMaterial& source) {
    // Writing the fields directly rather than through the setters means one callback for the whole
    // assignment instead of up to four.
    diffuse_ = source.diffuse_;
    ambient_ = source.ambient_;
    fillMode_ = source.fillMode_;
    bitmap_ = source.bitmap_;
    Changed();
}

} // namespace quorvane
