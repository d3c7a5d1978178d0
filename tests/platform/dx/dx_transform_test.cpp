#include "platform/dx/camera.h"
#include "platform/dx/dummy.h"
#include "platform/dx/light.h"

#include <cmath>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

void ExpectNear(const TdxVector& actual, const TdxVector& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The window's camera rig: CameraZ turned -33 degrees about Z, CameraX 20 about X, the camera
// at (0, -10, 0) inside, the directional light riding on the camera.
class Rig : public ::testing::Test {
protected:
    Rig() {
        cameraZ.RotateAngle().SetZ(-33);
        cameraX.SetParent(&cameraZ);
        cameraX.RotateAngle().SetX(20);
        camera.SetParent(&cameraX);
        camera.Position().SetY(-10);
        light.SetParent(&camera);
        light.Position().SetVector({5, 0, 5});
        light.RotateAngle().SetVector({9.10299f, 0, -20.9171f});
    }
    ~Rig() override {
        light.SetParent(nullptr);
        camera.SetParent(nullptr);
        cameraX.SetParent(nullptr);
    }
    TdxDummy cameraZ;
    TdxDummy cameraX;
    TdxCamera camera;
    TdxLight light;
};

TEST_F(Rig, TheCameraSitsAboveAndRightOfTheModelLookingAtIt) {
    // Tilting by +20 about X raises the camera; -33 about Z swings it to the right (+X).
    const float d = static_cast<float>(std::numbers::pi / 180);
    const TdxVector expected{10 * std::cos(20 * d) * std::sin(33 * d),
                             -10 * std::cos(20 * d) * std::cos(33 * d), 10 * std::sin(20 * d)};
    ExpectNear(camera.AbsolutePosition(), expected);
    ExpectNear(camera.AbsoluteDirection(), expected * -0.1f);
}

TEST_F(Rig, TheLightShinesTowardsTheModel) {
    const TdxVector toModel = dxVectorNormalize(TdxVector{} - light.AbsolutePosition());
    EXPECT_GT(dxVectorDot(light.AbsoluteDirection(), toModel), 0.95f);
    EXPECT_LT(light.AbsoluteDirection().z, 0); // from above, downwards
}

TEST_F(Rig, LocalToAbsoluteAndBackAreInverse) {
    const TdxVector local{0.3f, -1.5f, 2};
    const TdxVector absolute = light.LocalToAbsolute(local);
    ExpectNear(light.AbsoluteToLocalVector(absolute), local);
    // The camera's local origin is its absolute position; a point one unit ahead of it lies
    // one unit along its viewing direction.
    ExpectNear(camera.LocalToAbsolute({0, 1, 0}),
               camera.AbsolutePosition() + camera.AbsoluteDirection());
}

TEST(Transform, ScaleRotationAndPositionComposeInThatOrder) {
    TdxDummy parent;
    parent.Scale().SetVector({2, 2, 2});
    parent.Position().SetVector({1, 0, 0});
    TdxDummy child;
    child.SetParent(&parent);
    child.Position().SetVector({0, 1, 0});
    child.RotateAngle().SetZ(90); // clockwise seen from +Z: +X goes to -Y
    ExpectNear(child.LocalToAbsolute({1, 0, 0}), {1, 0, 0});
    ExpectNear(child.AbsolutePosition(), {1, 2, 0});
    ExpectNear(child.AbsoluteDirection(), {1, 0, 0});
    ExpectNear(parent.AbsoluteToLocalVector({3, 4, 0}), {1, 2, 0});
    child.SetParent(nullptr);
}

TEST(Transform, RotationTurnsAboutXThenYThenZ) {
    TdxDummy node;
    node.RotateAngle().SetVector({90, 90, 0});
    // +Y about X by 90 goes to -Z; -Z about Y by 90 goes to +X (the other order gives -Z).
    ExpectNear(node.LocalToAbsolute({0, 1, 0}), {1, 0, 0});
}

TEST(Transform, ASingularMatrixInvertsToTheIdentity) {
    TdxDummy flat;
    flat.Scale().SetVector({1, 0, 1});
    ExpectNear(flat.AbsoluteToLocalVector({1, 2, 3}), {1, 2, 3});
}

TEST(Transform, RayAndPlane) {
    TdxVector hit{9, 9, 9};
    // Straight down onto the XY plane.
    ASSERT_TRUE(dxRayCastPlaneIntersect({1, 2, 5}, {0, 0, -1}, {}, {0, 0, 1}, hit));
    ExpectNear(hit, {1, 2, 0});
    // Slanted, the plane's normal facing away from the ray.
    ASSERT_TRUE(dxRayCastPlaneIntersect({0, -10, 0}, {0, 1, 1}, {0, 0, 0}, {0, -1, 0}, hit));
    ExpectNear(hit, {0, 0, 10});
    // Parallel, and behind the start: no intersection, the point untouched.
    hit = {9, 9, 9};
    EXPECT_FALSE(dxRayCastPlaneIntersect({0, 0, 1}, {1, 0, 0}, {}, {0, 0, 1}, hit));
    EXPECT_FALSE(dxRayCastPlaneIntersect({0, 0, 1}, {0, 0, 1}, {}, {0, 0, 1}, hit));
    EXPECT_EQ(hit, (TdxVector{9, 9, 9}));
}

} // namespace
} // namespace quorvane
