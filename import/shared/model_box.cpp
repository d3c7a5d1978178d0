/*
 * Carries out the box operations that need more than the header: giving a flat axis a small
 * extent, the overall scale factor, and mapping vertices into the unit cube around the box's
 * centre.
 */
#include "import/shared/model_box.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

// The smallest extent that counts as one: 1e-40 rounded to a (denormal) 32-bit float.
constexpr float kEpsilon = 1e-40f;

} // namespace

void TModelBox::ApplyFlat(int axis) {
    // Reading through Min and Max means an axis that was never widened has extent -131070, so it
    // is not treated as flat.
    if (std::fabs(Max(axis) - Min(axis)) < kEpsilon) {
        min_[axis] = Min(axis);
        max_[axis] = min_[axis] + 0.01f;
        widened_[axis] = true;
    }
}

float TModelBox::Scale() const {
    return 1.0f /
           std::max(std::max(std::fabs(Extent(0)), std::fabs(Extent(1))), std::fabs(Extent(2)));
}

void MoveIntoUnitCube(std::vector<TdxTexVertexNormal>& vertices, const TModelBox& box) {
    const float cx = box.Centre(0);
    const float cy = box.Centre(1);
    const float cz = box.Centre(2);
    const float ex = std::fabs(box.Extent(0));
    const float ey = std::fabs(box.Extent(1));
    const float ez = std::fabs(box.Extent(2));
    for (TdxTexVertexNormal& v : vertices) {
        v.x = (v.x - cx) / ex;
        v.y = (v.y - cy) / ey;
        v.z = (v.z - cz) / ez;
    }
}

} // namespace quorvane
