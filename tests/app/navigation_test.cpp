#include "app/widgets/layer.h"
#include "app/widgets/list_box.h"
#include "app/widgets/track_bar.h"
#include "app_fixture.h"
#include "platform/dx/camera.h"
#include "platform/dx/dummy.h"
#include "platform/dx/round_cube.h"
#include "platform/render/scene_view.h"

#include <QLabel>
#include <QTimer>

namespace quorvane::test {
namespace {

using NavigationTest = MainWindowTest;

void Press(TfrmMain& f, TMouseButton button, float x, float y) {
    f.Root2MouseDown(f.Root2, button, 0, x, y, {}, {});
}
void Move(TfrmMain& f, TShiftState shift, float x, float y) {
    f.Root2MouseMove(f.Root2, shift, x, y, {}, {});
}
void Release(TfrmMain& f, TMouseButton button, float x, float y) {
    f.Root2MouseUp(f.Root2, button, 0, x, y, {}, {});
}

TEST_F(NavigationTest, LeftDragTurnsTheRigOneDegreePerPixel) {
    Press(*Form, mbLeft, 100, 100);
    EXPECT_TRUE(Form->Root2->AutoCapture());
    Move(*Form, ssLeft, 130, 90);
    EXPECT_FLOAT_EQ(Form->CameraZ->RotateAngle().Z(), -33 + 30);
    EXPECT_FLOAT_EQ(Form->CameraX->RotateAngle().X(), 20 - 10);
    Move(*Form, ssLeft, 131, 95);
    EXPECT_FLOAT_EQ(Form->CameraZ->RotateAngle().Z(), -33 + 31);
    EXPECT_FLOAT_EQ(Form->CameraX->RotateAngle().X(), 20 - 5);
    EXPECT_TRUE(Form->UpdateTimer->isActive());
    Release(*Form, mbLeft, 131, 95);
    Move(*Form, ssLeft, 200, 200);
    EXPECT_FLOAT_EQ(Form->CameraZ->RotateAngle().Z(), -33 + 31);
}

TEST_F(NavigationTest, OtherButtonsTurnNothing) {
    // A right-button drag takes the press but only the left button turns.
    Press(*Form, mbRight, 100, 100);
    Move(*Form, ssRight, 150, 150);
    Release(*Form, mbRight, 150, 150);
    // A middle press is not taken at all.
    Press(*Form, mbMiddle, 100, 100);
    EXPECT_FALSE(Form->FMouseDown);
    Move(*Form, ssLeft, 150, 150);
    EXPECT_FLOAT_EQ(Form->CameraZ->RotateAngle().Z(), -33);
    EXPECT_FLOAT_EQ(Form->CameraX->RotateAngle().X(), 20);
    EXPECT_FALSE(Form->UpdateTimer->isActive());
}

TEST_F(NavigationTest, PressOnEmptyViewClearsTheSelection) {
    Form->MeshList->SetItemIndex(0);
    EXPECT_EQ(Form->RoundCube1->Material().FillMode(), dxWireframe);
    Press(*Form, mbLeft, 5, 5);
    EXPECT_EQ(Form->MeshList->ItemIndex(), -1);
    EXPECT_EQ(Form->RoundCube1->Material().FillMode(), dxSolid);
}

TEST_F(NavigationTest, ShiftDragMovesTheModelInTheCameraPlane) {
    const float cx = Form->View->width() / 2.0f;
    const float cy = Form->View->height() / 2.0f;
    Press(*Form, mbLeft, cx, cy);
    Move(*Form, ssLeft | ssShift, cx + 40, cy);
    const TdxVector moved = Form->MeshOwner->Position().Vector();
    // Moving right on screen moves the model along the camera's right-hand axis, in the plane
    // that faces the camera: no movement along the viewing direction.
    const TdxVector view = Form->Camera1->AbsoluteDirection();
    EXPECT_GT(dxVectorLength(moved), 0.1f);
    EXPECT_NEAR(dxVectorDot(moved, view), 0, 1e-3);

    // With Ctrl the plane is the one whose normal is (0, 1, 0).
    Form->MeshOwner->Position().SetVector({0, 0, 0});
    Press(*Form, mbLeft, cx, cy);
    Move(*Form, ssLeft | ssShift | ssCtrl, cx, cy + 30);
    const TdxVector ctrl = Form->MeshOwner->Position().Vector();
    EXPECT_GT(dxVectorLength(ctrl), 0.1f);
    EXPECT_NEAR(ctrl.y, 0, 1e-3);

    // A load puts the model back at the origin.
    Form->LoadModel("/usr/share/glmark2/models/cube.3ds");
    EXPECT_EQ(Form->MeshOwner->Position().Vector(), (TdxVector{0, 0, 0}));
}

TEST_F(NavigationTest, WheelAndZoomSliderKeepTheirLimits) {
    // 0.3 per notch of 120, in proportion for finer wheels; the slider follows the camera.
    const struct {
        int delta;
        float step;
    } notches[] = {{120, 0.3f}, {-120, -0.3f}, {-240, -0.6f}, {60, 0.15f}, {-40, -0.1f}};
    bool handled = false;
    for (const auto& notch : notches) {
        const float before = Form->Camera1->Position().Y();
        Form->UpdateTimer->stop();
        Form->Root2MouseWheel(Form->Root2, 0, notch.delta, {}, handled);
        EXPECT_NEAR(Form->Camera1->Position().Y() - before, notch.step, 1e-5) << notch.delta;
        EXPECT_EQ(Form->TrackBar1->Value(), Form->Camera1->Position().Y()) << notch.delta;
        EXPECT_TRUE(Form->UpdateTimer->isActive()) << notch.delta;
    }
    for (int i = 0; i < 40; ++i) {
        Form->Root2MouseWheel(Form->Root2, 0, 120, {}, handled);
    }
    EXPECT_FLOAT_EQ(Form->Camera1->Position().Y(), -2.0f);
    EXPECT_FLOAT_EQ(Form->TrackBar1->Value(), -2.0f);
    for (int i = 0; i < 100; ++i) {
        Form->Root2MouseWheel(Form->Root2, 0, -120, {}, handled);
    }
    EXPECT_FLOAT_EQ(Form->Camera1->Position().Y(), -20.0f);
    EXPECT_FLOAT_EQ(Form->TrackBar1->Value(), -20.0f);
    EXPECT_FALSE(handled);
    Form->TrackBar1->SetValue(-1);
    EXPECT_FLOAT_EQ(Form->Camera1->Position().Y(), -1.0f);
    Form->TrackBar1->SetValue(-9.7f);
    EXPECT_FLOAT_EQ(Form->Camera1->Position().Y(), -9.7f);
}

TEST_F(NavigationTest, RotationLabelsRoundHalvesToEven) {
    // With its frequency of 2 the slider snaps (halves to even) before the label sees the value;
    // with frequency 0 the label gets the halves and rounds them itself. The angle is not rounded.
    const struct {
        float frequency;
        float value;
        float angle;
        const char* label;
    } cases[] = {{2, 57.5f, 58, "58"},    {2, 56.5f, 56, "56"},    {2, -180, -180, "-180"},
                 {2, 4, 4, "4"},          {2, -3, -4, "-4"},       {0, 57.5f, 57.5f, "58"},
                 {0, 56.5f, 56.5f, "56"}, {0, -2.5f, -2.5f, "-2"}, {0, -3.5f, -3.5f, "-4"},
                 {0, 0.5f, 0.5f, "0"},    {0, 1.4f, 1.4f, "1"},    {0, 1.6f, 1.6f, "2"}};
    for (const auto& c : cases) {
        Form->modelRotateY->SetFrequency(c.frequency);
        Form->modelRotateY->SetValue(c.value);
        EXPECT_EQ(Form->modelRotateYlabel->text().toStdString(), c.label) << c.value;
        EXPECT_FLOAT_EQ(Form->MeshOwner->RotateAngle().Y(), c.angle) << c.value;
    }
}

TEST_F(NavigationTest, ResizeCentresTheHintBar) {
    // The window takes the new size at once, and with it the view and the bar.
    const int viewWidth = Form->View->width();
    Form->resize(900, 640);
    ASSERT_EQ(Form->size(), QSize(900, 640));
    ASSERT_LT(Form->View->width(), viewWidth);
    EXPECT_EQ(Form->HintLayout->Position().X(), static_cast<float>(Form->View->width() / 2));
    EXPECT_EQ(Form->HintLayout->Position().Y(),
              static_cast<float>(Form->View->height()) - Form->HintLayout->Height());
    const QRect bar = Form->HintLayout->geometry();
    EXPECT_NEAR((bar.left() + bar.right() + 1) / 2.0, Form->View->width() / 2, 1);
    EXPECT_NEAR((bar.top() + bar.bottom() + 1) / 2.0, Form->View->height() - bar.height(), 1);
}

} // namespace
} // namespace quorvane::test

QUORVANE_GUI_TEST_MAIN
