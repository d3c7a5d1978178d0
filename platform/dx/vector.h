#pragma once

namespace quorvane {

// A point or a direction in 3D space.
struct TdxVector {
    float x = 0, y = 0, z = 0;

    friend TdxVector operator+(const TdxVector& a, const TdxVector& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend TdxVector operator-(const TdxVector& a, const TdxVector& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend TdxVector operator*(const TdxVector& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(const TdxVector&, const TdxVector&) = default;
};

// A point of the view, in pixels.
struct TdxPoint {
    float x = 0, y = 0;
};

float dxVectorDot(const TdxVector& a, const TdxVector& b);
TdxVector dxVectorCross(const TdxVector& a, const TdxVector& b);
float dxVectorLength(const TdxVector& v);
// The vector scaled to length 1; the zero vector stays zero.
TdxVector dxVectorNormalize(const TdxVector& v);

// The point where the ray from rayPos along rayDir meets the plane through planePos with the
// normal planeNormal. False when the ray runs parallel to the plane or the plane lies behind
// the ray's start; intersect is then left unchanged.
bool dxRayCastPlaneIntersect(const TdxVector& rayPos, const TdxVector& rayDir,
                             const TdxVector& planePos, const TdxVector& planeNormal,
                             TdxVector& intersect);

// The distance along the ray (rayDir need not be unit length; the result is in units of
// rayDir) to the triangle p0, p1, p2, either side; false when the ray misses it or the
// triangle lies behind the start.
bool dxRayCastTriangleIntersect(const TdxVector& rayPos, const TdxVector& rayDir,
                                const TdxVector& p0, const TdxVector& p1, const TdxVector& p2,
                                float& distance);

} // namespace quorvane
