#pragma once

#include "platform/dx/vector.h"

namespace quorvane {

// A 4 x 4 transform for row vectors: a point p maps to p * M, the translation sits in the
// last row, and A * B applies A first. The memory layout is the one OpenGL takes as a
// column-major matrix for column vectors, so it uploads as it stands.
struct TdxMatrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static TdxMatrix Identity() { return {}; }
    static TdxMatrix Translation(const TdxVector& t);
    static TdxMatrix Scaling(const TdxVector& s);
    // Rotation by the angles in degrees about X, then Y, then Z (see TdxVisualObject).
    static TdxMatrix Rotation(const TdxVector& degrees);

    friend TdxMatrix operator*(const TdxMatrix& a, const TdxMatrix& b);

    // The point (w = 1) through the whole transform.
    TdxVector TransformPoint(const TdxVector& p) const;
    // The direction (w = 0): rotation and scale, no translation.
    TdxVector TransformVector(const TdxVector& v) const;
    // The inverse; a singular matrix gives the identity.
    TdxMatrix Inverse() const;
    const float* Data() const { return &m[0][0]; }
};

} // namespace quorvane
