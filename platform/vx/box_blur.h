#pragma once

namespace quorvane {

// Blurs a plane of width x height floats in place with three box filters in each direction, a
// close approximation of a Gaussian. The boxes' radii add up to reach, so nothing spreads
// further than reach pixels; values beyond the edges count as 0. A reach of 0 or less leaves
// the plane as it is.
void BoxBlur(float* plane, int width, int height, int reach);

} // namespace quorvane
