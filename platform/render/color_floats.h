#pragma once

#include "platform/color.h"

#include <QColor>

namespace quorvane {

// A colour's red, green, blue and alpha on OpenGL's 0..1 scale.
struct TdxColorFloats {
    float r = 0, g = 0, b = 0, a = 0;
};

inline TdxColorFloats ColorFloats(TAlphaColor color) {
    TdxColorFloats floats;
    QColor::fromRgba(color).getRgbF(&floats.r, &floats.g, &floats.b, &floats.a);
    return floats;
}

} // namespace quorvane
