/*
 * Tests TdxMesh geometry: the checks Data().Assign makes on vertex and index lists, 32-bit indices
 * and the default material. It also covers ray casting against a sized and moved mesh, and the
 * shape TdxRoundCube builds. The round cube tests read the vertices and indices directly. They
 * check bounds, unit outward normals, triangle winding and that the surface is closed.
 */
#include "platform/dx/dummy.h"
#include "platform/dx/mesh.h"
#include "platform/dx/round_cube.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace quorvane {
namespace {

// Picks the position out of a vertex so the vector helpers can work on it.
TdxVector PositionOf(const TdxTexVertexNormal& v) {
    return {v.x, v.y, v.z};
}
TdxVector NormalOf(const TdxTexVertexNormal& v) {
    return {v.nx, v.ny, v.nz};
}

// Assign checks the new geometry before taking it: index 3 names no vertex among three, and two
// indices do not make a triangle. Both errors leave the old indices and the revision as they were.
TEST(MeshData, RejectsIndicesThatNameNoVertexAndKeepsTheOldGeometry) {
    TdxMesh mesh;
    mesh.Data().Assign({{}, {}, {}}, {0, 1, 2});
    const uint64_t revision = mesh.Data().Revision();
    try {
        mesh.Data().Assign({{}, {}, {}}, {0, 1, 3});
        FAIL() << "no error";
    } catch (const EdxMeshDataError& e) {
        EXPECT_STREQ(e.what(), "Mesh index 3 names no vertex (the mesh has 3)");
    }
    EXPECT_THROW(mesh.Data().Assign({{}, {}, {}}, {0, 1}), EdxMeshDataError);
    EXPECT_EQ(mesh.Data().Indices(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.Data().Revision(), revision);
}

// 70000 vertices need indices above 65535. Index 69999 must come back unchanged, and three indices
// count as one triangle.
TEST(MeshData, IndicesReachPastSixteenBits) {
    TdxMesh mesh;
    std::vector<TdxTexVertexNormal> vertices(70000);
    vertices[69999].x = 1;
    mesh.Data().Assign(std::move(vertices), {0, 69998, 69999});
    EXPECT_EQ(mesh.Data().Indices()[2], 69999u);
    EXPECT_EQ(mesh.Data().TriangleCount(), 1);
}

TEST(Mesh, ANewMeshHasTheDefaultMaterial) {
    TdxMesh mesh;
    EXPECT_EQ(mesh.Material().Diffuse(), "#FF707070");
    EXPECT_EQ(mesh.Material().FillMode(), dxSolid);
    EXPECT_EQ(mesh.Material().Bitmap(), "");
    EXPECT_TRUE(mesh.HitTest());
    EXPECT_EQ(mesh.Align(), dxNone);
}

// Two triangles of a unit square in the XY plane at z = 0, scaled by the mesh size.
class RayCastMesh : public ::testing::Test {
protected:
    // The unit square spans -0.5 to 0.5 on both axes. Width 4 and height 2 make it span x from -2
    // to 2 and y from -1 to 1, at z = 1.
    RayCastMesh() {
        mesh.Data().Assign({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}},
                           {0, 1, 2, 0, 2, 3});
        mesh.SetWidth(4);
        mesh.SetHeight(2);
        mesh.Position().SetZ(1);
    }
    TdxMesh mesh;
};

TEST_F(RayCastMesh, TheDistanceIsAlongTheRayInSceneUnits) {
    float distance = 0;
    // From z = 5 straight down, the plane z = 1 is 4 away. x 1.9 and y 0.9 fall inside the sized
    // square, though outside the unscaled one.
    ASSERT_TRUE(mesh.RayCast({1.9f, 0.9f, 5}, {0, 0, -1}, distance)); // inside the sized square
    EXPECT_FLOAT_EQ(distance, 4);
    // From z = -3 the plane is 4 away, and the expected 2 is that distance counted in lengths of
    // the direction (0, 0, 2). This ray reaches the square from its back.
    ASSERT_TRUE(mesh.RayCast({0, 0, -3}, {0, 0, 2}, distance)); // from behind, half-units
    EXPECT_FLOAT_EQ(distance, 2);
}

TEST_F(RayCastMesh, MissesOutsideTheShapeAndBehindTheStart) {
    float distance = -1;
    // x 2.1 is just past the sized edge at 2. The second ray starts in front and points away from
    // the square.
    EXPECT_FALSE(mesh.RayCast({2.1f, 0, 5}, {0, 0, -1}, distance));
    EXPECT_FALSE(mesh.RayCast({0, 0, 5}, {0, 0, 1}, distance));
    // A miss leaves the distance argument untouched.
    EXPECT_EQ(distance, -1);
}

TEST(RoundCube, FillsTheUnitCubeWithUnitNormals) {
    TdxRoundCube cube;
    const auto& vertices = cube.Data().Vertices();
    ASSERT_FALSE(vertices.empty());
    // Each bound starts past the other end, so the first vertex sets both.
    TdxVector low{1, 1, 1}, high{-1, -1, -1};
    for (const auto& v : vertices) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
        // Each normal must have unit length to within 1e-5.
        EXPECT_NEAR(dxVectorLength(NormalOf(v)), 1, 1e-5);
        // The normal points outwards: away from the centre.
        EXPECT_GT(dxVectorDot(NormalOf(v), PositionOf(v)), 0);
    }
    // The extremes reach exactly ±0.5 on every axis: the rounded shape stays inside the unit cube
    // and touches each face.
    EXPECT_EQ(low, (TdxVector{-0.5f, -0.5f, -0.5f}));
    EXPECT_EQ(high, (TdxVector{0.5f, 0.5f, 0.5f}));
    // Rounded: no vertex sits at a corner of the cube.
    for (const auto& v : vertices) {
        // sqrt(0.75), about 0.866, is the distance from the centre to a corner (0.5 squared times
        // three). Every vertex must be at least 0.01 nearer than that.
        EXPECT_LT(dxVectorLength(PositionOf(v)), std::sqrt(0.75f) - 0.01f);
    }
}

TEST(RoundCube, EveryTriangleRunsClockwiseSeenFromOutside) {
    TdxRoundCube cube;
    const auto& vertices = cube.Data().Vertices();
    const auto& indices = cube.Data().Indices();
    ASSERT_GT(indices.size(), 0u);
    int degenerate = 0;
    // Indices come in threes, one triangle each.
    for (size_t i = 0; i < indices.size(); i += 3) {
        const auto& a = vertices[indices[i]];
        const auto& b = vertices[indices[i + 1]];
        const auto& c = vertices[indices[i + 2]];
        const TdxVector turn =
            dxVectorCross(PositionOf(b) - PositionOf(a), PositionOf(c) - PositionOf(a));
        // A triangle with no area has no winding to check, so it is counted instead, and the round
        // cube must have none.
        if (dxVectorLength(turn) < 1e-9f) {
            ++degenerate;
            continue;
        }
        // Counter-clockwise seen from where the cross product points: so it must point in.
        const TdxVector outward = NormalOf(a) + NormalOf(b) + NormalOf(c);
        EXPECT_LT(dxVectorDot(turn, outward), 0) << "triangle " << i / 3;
    }
    EXPECT_EQ(degenerate, 0);
}

TEST(RoundCube, SurfaceIsClosed) {
    // Every edge, taken by position, is shared by two triangles running it in opposite ways.
    TdxRoundCube cube;
    const auto& vertices = cube.Data().Vertices();
    const auto& indices = cube.Data().Indices();
    // Rounds a position to 1e-5, so vertices that share a place but not a normal count as one
    // point.
    auto key = [&](uint32_t i) {
        const auto& v = vertices[i];
        return std::make_tuple(std::lround(v.x * 1e5), std::lround(v.y * 1e5),
                               std::lround(v.z * 1e5));
    };
    // Counts each directed edge, from start point to end point.
    std::map<std::pair<decltype(key(0)), decltype(key(0))>, int> edges;
    for (size_t i = 0; i < indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            // (k + 1) % 3 wraps the third edge back to the first vertex.
            ++edges[{key(indices[i + k]), key(indices[i + (k + 1) % 3])}];
        }
    }
    for (const auto& [edge, count] : edges) {
        const auto reverse = edges.find({edge.second, edge.first});
        // Each directed edge must appear once and its reverse once. That means two triangles meet
        // at every edge and run it in opposite directions, so the surface has no hole and a
        // consistent winding.
        ASSERT_EQ(count, 1);
        ASSERT_NE(reverse, edges.end());
        EXPECT_EQ(reverse->second, 1);
    }
}

} // namespace
} // namespace quorvane
