#pragma once

#include "platform/vx/effect.h"

#include <string>

namespace quorvane {

// A drop shadow: the object's shape in ShadowColor, Opacity strong, blurred the more the larger
// Softness, lying Distance pixels away from the object in Direction (degrees; y grows downwards,
// so 45 is right and below). The object is still drawn over it.
class TvxShadowEffect : public TvxEffect {
public:
    float Direction() const { return direction_; }
    void SetDirection(float value) { direction_ = value; }
    float Distance() const { return distance_; }
    void SetDistance(float value) { distance_ = value; }
    // 0..1.
    float Opacity() const { return opacity_; }
    void SetOpacity(float value) { opacity_ = value; }
    float Softness() const { return softness_; }
    void SetSoftness(float value) { softness_ = value; }
    // Colour text "#AARRGGBB".
    const std::string& ShadowColor() const { return shadowColor_; }
    void SetShadowColor(const std::string& value) { shadowColor_ = value; }

    // The room left around the object for the blur: Trunc(20 x Softness), reckoned from the
    // 32-bit Softness in double precision, so that 0.7 gives 13 and 0.9 gives 17.
    int Margin() const;
    // rect grown by Margin on every side and moved by the shadow's offset.
    TvxRect GetRect(const TvxRect& rect) const override;
    // (Margin, Margin).
    TvxPoint GetOffset() const override;
    // Replaces the bitmap's pixels by the shadow of their alpha, blurred over up to
    // Margin x factor pixels, with the part removed that the object covers once the bitmap is
    // drawn at GetRect and the object at its own place.
    void ProcessEffect(TvxCanvas& canvas, TvxBitmap& bitmap, float factor) override;
    bool ReplacesDrawing() const override { return false; }

private:
    // The shadow's offset from the object: (cos, sin) of Direction times Distance.
    void Offset(double& x, double& y) const;

    float direction_ = 45;
    float distance_ = 3;
    float opacity_ = 0.6f;
    float softness_ = 0.3f;
    std::string shadowColor_ = "#FF000000";
};

} // namespace quorvane
