/*
 * Dot, cross, length and normalising of TdxVector, and ray casts against a plane and a triangle
 * built on them.
 */
#include "platform/dx/vector.h"

#include <cmath>

namespace quorvane {

float dxVectorDot(const TdxVector& a, const TdxVector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

TdxVector dxVectorCross(const TdxVector& a, const TdxVector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dxVectorLength(const TdxVector& v) {
    return std::sqrt(dxVectorDot(v, v));
}

TdxVector dxVectorNormalize(const TdxVector& v) {
    const float length = dxVectorLength(v);
    // Dividing by a zero length would give NaNs, so the zero vector is returned as it is.
    return length > 0 ? v * (1.0f / length) : TdxVector{};
}

bool dxRayCastPlaneIntersect(const TdxVector& rayPos, const TdxVector& rayDir,
                             const TdxVector& planePos, const TdxVector& planeNormal,
                             TdxVector& intersect) {
    const float denominator = dxVectorDot(rayDir, planeNormal);
    // A zero denominator means the ray runs parallel to the plane.
    if (denominator == 0 || !std::isfinite(denominator)) {
        return false;
    }
    const float t = dxVectorDot(planePos - rayPos, planeNormal) / denominator;
    // Written negated so that a NaN t is refused too. Example: from (0,0,5) along (0,0,-1) to the
    // plane z = 0 with normal (0,0,1), t = -5 / -1 = 5 and the point is (0,0,0).
    if (!(t >= 0) || !std::isfinite(t)) {
        return false;
    }
    intersect = rayPos + rayDir * t;
    return true;
}

bool dxRayCastTriangleIntersect(const TdxVector& rayPos, const TdxVector& rayDir,
                                const TdxVector& p0, const TdxVector& p1, const TdxVector& p2,
                                float& distance) {
    // Moeller-Trumbore, both sides.
    const TdxVector edge1 = p1 - p0;
    const TdxVector edge2 = p2 - p0;
    const TdxVector p = dxVectorCross(rayDir, edge2);
    const float det = dxVectorDot(edge1, p);
    // Taking the absolute value counts triangles facing either way; a det near zero means the ray
    // lies in the triangle's plane.
    if (std::fabs(det) < 1e-12f) {
        return false;
    }
    const float inverse = 1.0f / det;
    const TdxVector s = rayPos - p0;
    const float u = dxVectorDot(s, p) * inverse;
    if (u < 0 || u > 1) {
        return false;
    }
    const TdxVector q = dxVectorCross(s, edge1);
    const float v = dxVectorDot(rayDir, q) * inverse;
    if (v < 0 || u + v > 1) {
        return false;
    }
    const float t = dxVectorDot(edge2, q) * inverse;
    if (t < 0) {
        return false;
    }
    distance = t;
    return true;
}

} // namespace quorvane
