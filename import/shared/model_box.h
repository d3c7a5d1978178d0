#pragma once

#include "platform/dx/mesh_data.h"

#include <array>
#include <vector>

namespace quorvane {

// An axis-aligned box over model vertices. A box that no vertex has widened reads as minimum
// 65535 and maximum -65535 on every axis.
class TModelBox {
public:
    // Widens the box by one point; a NaN coordinate widens nothing.
    void Widen(float x, float y, float z) {
        WidenAxis(0, x);
        WidenAxis(1, y);
        WidenAxis(2, z);
    }
    void Widen(const std::vector<TdxTexVertexNormal>& vertices) {
        for (const TdxTexVertexNormal& v : vertices) {
            Widen(v.x, v.y, v.z);
        }
    }

    // A Z extent of (practically) zero becomes 0.01 above the minimum.
    void ApplyFlatZ() { ApplyFlat(2); }
    // The same for every axis, so that no extent is zero.
    void ApplyFlatAll() {
        ApplyFlat(0);
        ApplyFlat(1);
        ApplyFlat(2);
    }

    float Min(int axis) const { return widened_[axis] ? min_[axis] : kStartMin; }
    float Max(int axis) const { return widened_[axis] ? max_[axis] : kStartMax; }
    float Extent(int axis) const { return Max(axis) - Min(axis); }
    float Centre(int axis) const { return (Min(axis) + Max(axis)) / 2; }
    // 1 / the largest absolute extent.
    float Scale() const;

private:
    static constexpr float kStartMin = 65535.0f;
    static constexpr float kStartMax = -65535.0f;

    void WidenAxis(int axis, float value) {
        if (!widened_[axis]) {
            if (value == value) {
                min_[axis] = max_[axis] = value;
                widened_[axis] = true;
            }
        } else if (value < min_[axis]) {
            min_[axis] = value;
        } else if (value > max_[axis]) {
            max_[axis] = value;
        }
    }
    void ApplyFlat(int axis);

    std::array<float, 3> min_{};
    std::array<float, 3> max_{};
    std::array<bool, 3> widened_{};
};

// Moves every position by minus the box's centre and divides it per axis by the box's
// absolute extent, so that the box becomes the unit cube -0.5 .. 0.5.
void MoveIntoUnitCube(std::vector<TdxTexVertexNormal>& vertices, const TModelBox& box);

} // namespace quorvane
