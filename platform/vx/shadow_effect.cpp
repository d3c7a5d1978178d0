#include "platform/vx/shadow_effect.h"

#include "platform/color.h"
#include "platform/vx/bitmap.h"
#include "platform/vx/box_blur.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace quorvane {

namespace {

// The alpha of a plane shifted by (-dx, -dy): row y holds, for each pixel x, the plane at
// (x + dx, y + dy), interpolated bilinearly between the four pixels around; positions off the
// plane read 0.
class ShiftedAlpha {
public:
    ShiftedAlpha(const uint8_t* alpha, int width, int height, double dx, double dy)
        : alpha_(alpha), width_(width), height_(height), upper_(width), lower_(width), row_(width) {
        const double fx = std::floor(dx), fy = std::floor(dy);
        // A shift beyond the plane (or not a number) reads nothing but 0.
        far_ = !(std::fabs(fx) <= width && std::fabs(fy) <= height);
        if (!far_) {
            ix_ = static_cast<int>(fx);
            iy_ = static_cast<int>(fy);
            wx_ = static_cast<float>(dx - fx);
            wy_ = static_cast<float>(dy - fy);
        }
    }

    const float* Row(int y) {
        if (far_) {
            std::fill(row_.begin(), row_.end(), 0.0f);
            return row_.data();
        }
        Across(y + iy_, upper_.data());
        Across(y + iy_ + 1, lower_.data());
        for (int x = 0; x < width_; ++x) {
            row_[x] = upper_[x] * (1 - wy_) + lower_[x] * wy_;
        }
        return row_.data();
    }

private:
    // Row sy of the plane at x + dx for each x.
    void Across(int sy, float* out) const {
        std::fill(out, out + width_, 0.0f);
        if (sy < 0 || sy >= height_) {
            return;
        }
        const uint8_t* in = alpha_ + static_cast<size_t>(sy) * width_;
        // Pixel x reads in[x + ix] and in[x + ix + 1]; each weight only where its pixel exists.
        const int lo = std::max(0, -ix_), hi = std::min(width_, width_ - ix_);
        for (int x = lo; x < hi; ++x) {
            out[x] += in[x + ix_] * (1 - wx_);
        }
        const int lo1 = std::max(0, -ix_ - 1), hi1 = std::min(width_, width_ - ix_ - 1);
        for (int x = lo1; x < hi1; ++x) {
            out[x] += in[x + ix_ + 1] * wx_;
        }
    }

    const uint8_t* alpha_;
    int width_, height_;
    std::vector<float> upper_, lower_, row_;
    bool far_ = true;
    int ix_ = 0, iy_ = 0;
    float wx_ = 0, wy_ = 0;
};

// v, from 0 to 255, rounded to a byte.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(v + 0.5f);
}

} // namespace

int TvxShadowEffect::Margin() const {
    const double m = std::trunc(20.0 * static_cast<double>(softness_));
    // Beyond any bitmap size, and kept within int.
    return static_cast<int>(std::clamp(std::isnan(m) ? 0.0 : m, -1e6, 1e6));
}

void TvxShadowEffect::Offset(double& x, double& y) const {
    const double angle = static_cast<double>(direction_) * std::numbers::pi / 180.0;
    x = std::cos(angle) * distance_;
    y = std::sin(angle) * distance_;
}

TvxRect TvxShadowEffect::GetRect(const TvxRect& rect) const {
    const double m = Margin();
    double dx, dy;
    Offset(dx, dy);
    return {static_cast<float>(rect.Left - m + dx), static_cast<float>(rect.Top - m + dy),
            static_cast<float>(rect.Right + m + dx), static_cast<float>(rect.Bottom + m + dy)};
}

TvxPoint TvxShadowEffect::GetOffset() const {
    const float m = static_cast<float>(Margin());
    return {m, m};
}

void TvxShadowEffect::ProcessEffect(TvxCanvas&, TvxBitmap& bitmap, float factor) {
    const int width = bitmap.Width(), height = bitmap.Height();
    if (width <= 0 || height <= 0) {
        return;
    }
    const size_t count = static_cast<size_t>(width) * height;
    auto object = std::make_unique_for_overwrite<uint8_t[]>(count);
    auto shade = std::make_unique_for_overwrite<float[]>(count);
    const uint8_t* bits = bitmap.Bits();
    for (size_t i = 0; i < count; ++i) {
        object[i] = bits[4 * i + 3];
        shade[i] = bits[4 * i + 3];
    }
    const double reach = std::max(0, Margin()) * std::max(0.0, static_cast<double>(factor));
    BoxBlur(shade.get(), width, height, static_cast<int>(std::min(reach, 1e6)));

    // The bitmap is drawn Offset away from the object, so the object's alpha over pixel p of the
    // bitmap is the drawn alpha at p + Offset.
    double dx, dy;
    Offset(dx, dy);
    ShiftedAlpha cover(object.get(), width, height, dx, dy);

    const TAlphaColor color = dxStrToColor(shadowColor_);
    const float red = static_cast<float>((color >> 16) & 0xFF);
    const float green = static_cast<float>((color >> 8) & 0xFF);
    const float blue = static_cast<float>(color & 0xFF);
    const float strength =
        std::clamp(opacity_, 0.0f, 1.0f) * static_cast<float>(color >> 24) / 255.0f;

    std::vector<float> alpha(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        const float* row = shade.get() + static_cast<size_t>(y) * width;
        const float* covered = cover.Row(y);
        for (int x = 0; x < width; ++x) {
            // max(0, v) first: it also turns a NaN into 0.
            alpha[x] = std::min(std::max(0.0f, row[x] * strength * (255.0f - covered[x]) / 255.0f),
                                255.0f);
        }
        uint8_t* out = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x, out += 4) {
            const float a = alpha[x];
            out[0] = ToByte(red * a / 255.0f);
            out[1] = ToByte(green * a / 255.0f);
            out[2] = ToByte(blue * a / 255.0f);
            out[3] = ToByte(a);
        }
    }
}

} // namespace quorvane
