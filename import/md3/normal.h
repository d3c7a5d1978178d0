#pragma once

#include "platform/dx/vector.h"

#include <array>
#include <cstdint>

namespace quorvane {

// The unit normal that an MD3 vertex packs in two bytes: b1 is the latitude and b0 the
// longitude, in steps of 2 pi / 255.
TdxVector DecodeMD3Normal(uint8_t b0, uint8_t b1);

// DecodeMD3Normal from the cosines and sines of the 256 angles, worked out once for the many
// vertices of an import.
class MD3NormalDecoder {
public:
    MD3NormalDecoder();
    TdxVector operator()(uint8_t b0, uint8_t b1) const {
        return {static_cast<float>(cos_[b1] * sin_[b0]), static_cast<float>(sin_[b1] * sin_[b0]),
                static_cast<float>(cos_[b0])};
    }

private:
    std::array<double, 256> cos_;
    std::array<double, 256> sin_;
};

} // namespace quorvane
