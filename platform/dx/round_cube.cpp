#include "platform/dx/round_cube.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvane {

namespace {

constexpr float Radius = 0.15f; // of the rounded edges, in units of the cube's side
constexpr int BandSteps = 6;    // segments per 45 degrees of an edge's arc

// The grid coordinates along one side of a face, -0.5 .. 0.5, dense in the rounded bands and
// spaced so that the arc angle grows evenly across each band.
std::vector<float> GridCoordinates() {
    std::vector<float> band;
    for (int k = BandSteps; k >= 0; --k) {
        const double angle = std::numbers::pi / 4 * k / BandSteps;
        band.push_back(static_cast<float>(-0.5 + Radius - Radius * std::tan(angle)));
    }
    band.front() = -0.5f;
    std::vector<float> coordinates = band;
    for (auto it = band.rbegin(); it != band.rend(); ++it) {
        coordinates.push_back(-*it);
    }
    return coordinates;
}

float Component(const TdxVector& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

void SetComponent(TdxVector& v, int axis, float value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

// Moves a point of the unit cube's surface onto the rounded surface; gives its normal.
TdxTexVertexNormal RoundPoint(const TdxVector& p, float tu, float tv) {
    const float inner = 0.5f - Radius;
    TdxVector core;
    for (int axis = 0; axis < 3; ++axis) {
        SetComponent(core, axis, std::clamp(Component(p, axis), -inner, inner));
    }
    const TdxVector normal = dxVectorNormalize(p - core);
    const TdxVector position = core + normal * Radius;
    return {position.x, position.y, position.z, normal.x, normal.y, normal.z, tu, tv};
}

void AddFace(int axis, float sign, const std::vector<float>& grid,
             std::vector<TdxTexVertexNormal>& vertices, std::vector<uint32_t>& indices) {
    const int uAxis = (axis + 1) % 3;
    const int vAxis = (axis + 2) % 3;
    const auto n = static_cast<uint32_t>(grid.size());
    const auto first = static_cast<uint32_t>(vertices.size());
    for (uint32_t j = 0; j < n; ++j) {
        for (uint32_t i = 0; i < n; ++i) {
            TdxVector p;
            SetComponent(p, axis, 0.5f * sign);
            SetComponent(p, uAxis, grid[i]);
            SetComponent(p, vAxis, grid[j]);
            const float tu = grid[i] + 0.5f;
            const float tv = 0.5f - grid[j];
            vertices.push_back(RoundPoint(p, sign > 0 ? tu : 1 - tu, tv));
        }
    }
    // u x v points along +axis, so (i,j), (i+1,j), (i+1,j+1) runs counter-clockwise seen from
    // +axis: keep it on the negative face, reverse it on the positive one, so that every
    // triangle runs clockwise seen from outside.
    for (uint32_t j = 0; j + 1 < n; ++j) {
        for (uint32_t i = 0; i + 1 < n; ++i) {
            const uint32_t a = first + j * n + i;
            const uint32_t b = a + 1;
            const uint32_t c = a + n + 1;
            const uint32_t d = a + n;
            if (sign > 0) {
                indices.insert(indices.end(), {a, c, b, a, d, c});
            } else {
                indices.insert(indices.end(), {a, b, c, a, c, d});
            }
        }
    }
}

} // namespace

TdxRoundCube::TdxRoundCube(TComponent* owner) : TdxMesh(owner) {
    const std::vector<float> grid = GridCoordinates();
    std::vector<TdxTexVertexNormal> vertices;
    std::vector<uint32_t> indices;
    for (int axis = 0; axis < 3; ++axis) {
        AddFace(axis, 1, grid, vertices, indices);
        AddFace(axis, -1, grid, vertices, indices);
    }
    Data().Assign(std::move(vertices), std::move(indices));
}

} // namespace quorvane
