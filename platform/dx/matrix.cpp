/*
 * Builds and combines 4 x 4 row-vector transforms. Each factory starts from the identity given by
 * the member initializer and overwrites only the cells it needs. operator* chains matrices so that
 * the left operand acts first, and TransformPoint, TransformVector and Inverse apply or undo the
 * result. Rotation is built from three single-axis turns, so its X, Y, Z order comes from that
 * left-first product.
 */
#include "platform/dx/matrix.h"

#include <cmath>
#include <numbers>

namespace quorvane {

// Translation goes into the last row, which a point meets through its implicit w = 1 and a
// direction (w = 0) never does.
TdxMatrix TdxMatrix::Translation(const TdxVector& t) {
    TdxMatrix result;
    result.m[3][0] = t.x;
    result.m[3][1] = t.y;
    result.m[3][2] = t.z;
    return result;
}

TdxMatrix TdxMatrix::Scaling(const TdxVector& s) {
    TdxMatrix result;
    result.m[0][0] = s.x;
    result.m[1][1] = s.y;
    result.m[2][2] = s.z;
    return result;
}

namespace {

// One turn about an axis, clockwise as seen from the axis's positive end (row vectors).
TdxMatrix AxisRotation(int axis, float degrees) {
    TdxMatrix result;
    // An angle of exactly zero skips the trigonometry and gives an exact identity, with no
    // rounding from cos and sin.
    if (degrees == 0) {
        return result;
    }
    const double radians = degrees * std::numbers::pi / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    // For axis 2 (Z), a = 0 and b = 1, so at 90 degrees the row vector (1, 0, 0) maps to (0, -1,
    // 0).
    const int a = (axis + 1) % 3; // the two axes that turn, in cyclic order
    const int b = (axis + 2) % 3;
    result.m[a][a] = c;
    result.m[a][b] = -s;
    result.m[b][a] = s;
    result.m[b][b] = c;
    return result;
}

} // namespace

TdxMatrix TdxMatrix::Rotation(const TdxVector& degrees) {
    // Since A * B applies A first, the X turn acts first and the Z turn last.
    return AxisRotation(0, degrees.x) * AxisRotation(1, degrees.y) * AxisRotation(2, degrees.z);
}

TdxMatrix operator*(const TdxMatrix& a, const TdxMatrix& b) {
    TdxMatrix result;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                // Each cell is a row of a times a column of b. For Translation(t) * Scaling(s) the
                // last row comes out as (t.x*s.x, t.y*s.y, t.z*s.z, 1), so the point is moved
                // first and then scaled.
                sum += a.m[row][k] * b.m[k][col];
            }
            result.m[row][col] = sum;
        }
    }
    return result;
}

TdxVector TdxMatrix::TransformPoint(const TdxVector& p) const {
    const float x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
    const float y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
    const float z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
    const float w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
    // The division happens only for a projective w: w = 0 would divide by zero, and w = 1 needs
    // none. For example, x = 4 with w = 2 gives 2.
    if (w != 1 && w != 0) {
        return {x / w, y / w, z / w};
    }
    return {x, y, z};
}

TdxVector TdxMatrix::TransformVector(const TdxVector& v) const {
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0],
            v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

TdxMatrix TdxMatrix::Inverse() const {
    // Gauss-Jordan elimination with partial pivoting, in double precision.
    double a[4][8];
    // This is the augmented matrix [M | I]: once row operations reduce the left half to I, the
    // right half holds the inverse.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[r][c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        // The row with the largest magnitude in this column becomes the pivot, which keeps the
        // division by it as well conditioned as the column allows.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) {
                pivot = r;
            }
        }
        // Below this magnitude no usable pivot remains, so the matrix counts as singular and the
        // identity is returned.
        if (std::fabs(a[pivot][col]) < 1e-30) {
            return Identity();
        }
        if (pivot != col) {
            for (int c = 0; c < 8; ++c) {
                std::swap(a[pivot][c], a[col][c]);
            }
        }
        const double scale = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c) {
            a[col][c] *= scale;
        }
        // Every other row loses its multiple of the pivot row, which clears the column above and
        // below it; for example, Scaling({2, 4, 1}) ends with 0.5 and 0.25 on the diagonal.
        for (int r = 0; r < 4; ++r) {
            if (r != col && a[r][col] != 0) {
                const double factor = a[r][col];
                for (int c = 0; c < 8; ++c) {
                    a[r][c] -= factor * a[col][c];
                }
            }
        }
    }
    TdxMatrix result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            result.m[r][c] = static_cast<float>(a[r][c + 4]);
        }
    }
    return result;
}

} // namespace quorvane
