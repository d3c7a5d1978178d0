/*
 * Mouse and slider handlers that move the camera and the model node. Left-drag orbits by turning
 * two nested camera dummies, and Shift+left-drag slides the model node across a plane. The wheel
 * and the hint slider move the camera along Y, and the rotation sliders turn the model node.
 * FMouseDown and FMouseDownPos carry a drag from press through moves to release.
 */
#include "app/form_main.h"
#include "app/rounded_text.h"
#include "app/widgets/layer.h"
#include "app/widgets/list_box.h"
#include "app/widgets/track_bar.h"
#include "platform/dx/camera.h"
#include "platform/dx/dummy.h"
#include "platform/dx/scene_canvas.h"
#include "platform/render/scene_view.h"

#include <QLabel>

namespace quorvane {

void TfrmMain::Root2MouseDown(TdxObject*, TMouseButton Button, TShiftState, float X, float Y,
                              const TdxVector&, const TdxVector&) {
    if (Button != mbLeft && Button != mbRight) {
        return;
    }
    FMouseDownPos = {X, Y, 0};
    MeshList->SetItemIndex(-1);
    // Auto capture keeps moves coming while the pointer leaves the view during a drag.
    Root2->SetAutoCapture(true);
    FMouseDown = true;
}

void TfrmMain::Root2MouseMove(TdxObject*, TShiftState Shift, float X, float Y, const TdxVector&,
                              const TdxVector&) {
    if ((Shift & ssLeft) && !(Shift & ssShift) && FMouseDown) {
        // The change since the last move turns the camera: 10 pixels right adds 10 to CameraZ's Z
        // angle, and 10 pixels down adds 10 to CameraX's X angle.
        CameraZ->RotateAngle().SetZ(CameraZ->RotateAngle().Z() + (X - FMouseDownPos.x));
        CameraX->RotateAngle().SetX(CameraX->RotateAngle().X() + (Y - FMouseDownPos.y));
        // The anchor follows the pointer, so each move applies only its own step.
        FMouseDownPos = {X, Y, 0};
        ScheduleUpdate();
    } else if ((Shift & ssLeft) && (Shift & ssShift) && FMouseDown) {
        // The pick rays go through the pointer positions in the view as they are; passing them
        // through the model node's matrix first would send a turned or moved model off in
        // another direction than the pointer's.
        const TdxVector p0 = {FMouseDownPos.x, FMouseDownPos.y, 0};
        const TdxVector p1 = {X, Y, 0};
        TdxSceneCanvas* canvas = MeshOwner->Canvas();
        if (!canvas) {
            return;
        }
        TdxVector s0, d0, s1, d1;
        canvas->PickRay(p0.x, p0.y, s0, d0);
        canvas->PickRay(p1.x, p1.y, s1, d1);
        // The drag plane passes through the model node. It faces the camera, or, with Ctrl held,
        // it is the horizontal plane with normal (0, 1, 0).
        const TdxVector normal =
            (Shift & ssCtrl) ? TdxVector{0, 1, 0} : Camera1->AbsoluteDirection();
        const TdxVector planePos = MeshOwner->AbsolutePosition();
        TdxVector q0, q1;
        // A ray that misses the plane in front of the camera moves nothing in this step.
        if (dxRayCastPlaneIntersect(s1, d0, planePos, normal, q0) &&
            dxRayCastPlaneIntersect(s1, d1, planePos, normal, q1)) {
            // Position is in the parent's coordinates, so the hit points are taken into that space
            // before their difference is added.
            if (auto* parent = dynamic_cast<TdxVisualObject*>(MeshOwner->Parent())) {
                q0 = parent->AbsoluteToLocalVector(q0);
                q1 = parent->AbsoluteToLocalVector(q1);
            }
            MeshOwner->Position().SetVector(MeshOwner->Position().Vector() + (q1 - q0));
        }
        FMouseDownPos = {X, Y, 0};
        ScheduleUpdate();
    }
}

void TfrmMain::Root2MouseUp(TdxObject*, TMouseButton, TShiftState, float, float, const TdxVector&,
                            const TdxVector&) {
    FMouseDown = false;
}

void TfrmMain::Root2MouseWheel(TdxObject*, TShiftState, int WheelDelta, const TdxPoint&, bool&) {
    // One notch of 120 moves the camera 0.3 along Y, so -240 gives -0.6. Y is then held at -2 or
    // below, and the hint slider follows.
    const float s = static_cast<float>(static_cast<long double>(WheelDelta) / 120 * 0.3L);
    Camera1->Position().SetVector(Camera1->Position().Vector() + TdxVector{0, s, 0});
    if (Camera1->Position().Y() > -2.0f) {
        Camera1->Position().SetY(-2.0f);
    }
    TrackBar1->SetValue(Camera1->Position().Y());
    ScheduleUpdate();
}

void TfrmMain::TrackBar1Change() {
    Camera1->Position().SetY(TrackBar1->Value());
    ScheduleUpdate();
}

void TfrmMain::modelRotateXChange() {
    MeshOwner->RotateAngle().SetX(modelRotateX->Value());
    modelRotateXlabel->setText(RoundedText(modelRotateX->Value()));
    ScheduleUpdate();
}

void TfrmMain::modelRotateYChange() {
    MeshOwner->RotateAngle().SetY(modelRotateY->Value());
    modelRotateYlabel->setText(RoundedText(modelRotateY->Value()));
    ScheduleUpdate();
}

void TfrmMain::modelRotateZChange() {
    MeshOwner->RotateAngle().SetZ(modelRotateZ->Value());
    modelRotateZlabel->setText(RoundedText(modelRotateZ->Value()));
    ScheduleUpdate();
}

void TfrmMain::FormResize() {
    if (!View || !HintLayout) {
        return;
    }
    HintLayout->Position().SetY(static_cast<float>(View->height()) - HintLayout->Height());
    // The hint layer sits on the view's bottom edge at half its width, halved in integers: a width
    // of 801 gives 400.
    HintLayout->Position().SetX(static_cast<float>(View->width() / 2));
}

} // namespace quorvane
