#include "import/md3/normal.h"

#include <cmath>
#include <numbers>

namespace quorvane {

namespace {

// The angle that a normal byte stands for, in steps of 2 pi / 255, rounded to a float.
double Angle(uint8_t b) {
    constexpr double step = 2 * std::numbers::pi / 255;
    return static_cast<float>(b * step);
}

} // namespace

TdxVector DecodeMD3Normal(uint8_t b0, uint8_t b1) {
    const double lat = Angle(b1);
    const double lng = Angle(b0);
    return {static_cast<float>(std::cos(lat) * std::sin(lng)),
            static_cast<float>(std::sin(lat) * std::sin(lng)), static_cast<float>(std::cos(lng))};
}

MD3NormalDecoder::MD3NormalDecoder() {
    for (int b = 0; b < 256; ++b) {
        cos_[b] = std::cos(Angle(static_cast<uint8_t>(b)));
        sin_[b] = std::sin(Angle(static_cast<uint8_t>(b)));
    }
}

} // namespace quorvane
