#pragma once

#include "platform/dx/matrix.h"
#include "platform/dx/mouse.h"
#include "platform/dx/object.h"
#include "platform/dx/position.h"

#include <optional>

namespace quorvane {

class TdxSceneCanvas;

enum TdxAlign {
    dxNone,
    // Follows the parent's size: see TdxVisualObject::Realign.
    dxScale,
};

// A scene node with a place, a size, a visibility and mouse events.
//
// The local transform is Scale, then rotation, then translation by Position. RotateAngle holds
// degrees and turns about the parent's X axis first, then about Y, then about Z; a positive
// angle turns clockwise as seen looking from the positive end of the axis towards the origin
// (so a camera on the -Y axis tilted by +20 about X rises above the XY plane).
//
// Width, Height and Depth are the object's size; they are not part of its matrix: a shape
// scales its unit geometry by them when it draws, and children are not stretched by them.
class TdxVisualObject : public TdxObject {
public:
    explicit TdxVisualObject(TComponent* owner = nullptr);

    TdxPosition& Position() { return position_; }
    const TdxPosition& Position() const { return position_; }
    TdxPosition& RotateAngle() { return rotateAngle_; }
    const TdxPosition& RotateAngle() const { return rotateAngle_; }
    TdxPosition& Scale() { return scale_; }
    const TdxPosition& Scale() const { return scale_; }

    float Width() const { return width_; }
    float Height() const { return height_; }
    float Depth() const { return depth_; }
    void SetWidth(float width);
    void SetHeight(float height);
    void SetDepth(float depth);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // True when the object and every visual object above it are visible.
    bool IsShown() const;
    // Takes mouse presses in the view (shapes only; see the view).
    bool HitTest() const { return hitTest_; }
    void SetHitTest(bool hitTest) { hitTest_ = hitTest; }
    bool Locked() const { return locked_; }
    void SetLocked(bool locked) { locked_ = locked; }
    // When set, the object that has just taken a press keeps every move and the release.
    bool AutoCapture() const { return autoCapture_; }
    void SetAutoCapture(bool autoCapture) { autoCapture_ = autoCapture; }

    TdxAlign Align() const { return align_; }
    // Changing the alignment makes the parent realign its children.
    void SetAlign(TdxAlign align);

    // The dxScale alignment. Scales the position and size of every visible dxScale child, per
    // axis, by (current size / size at the previous realign), provided all six sizes are
    // positive, then records the current size. Does nothing at all (and records nothing) while
    // Width or Height lies strictly between -0.2 and 0.2. Runs by itself when a child is
    // added, when the size changes while there are children, and when a child's Align changes.
    void Realign();

    TdxMatrix LocalMatrix() const;
    // The local matrix times every visual parent's, up to the scene.
    TdxMatrix AbsoluteMatrix() const;
    // A point of this object's space in scene space.
    TdxVector LocalToAbsolute(const TdxVector& point) const;
    // A point of scene space in this object's space (the whole inverse, translation included).
    TdxVector AbsoluteToLocalVector(const TdxVector& point) const;
    TdxVector AbsolutePosition() const;
    // The object's own Y axis in scene space, of length 1 (for a camera: where it looks).
    TdxVector AbsoluteDirection() const;

    // Drawing. The object and its visual descendants draw on canvas instead of the scene's;
    // nullptr gives them back to the scene's canvas.
    void AssignCanvas(TdxSceneCanvas* canvas);
    // The assigned canvas, else the scene's, else nullptr.
    TdxSceneCanvas* Canvas() const;
    virtual void BeforeRender() {}
    // Draws the object itself (a plain visual object draws nothing).
    virtual void Render() {}
    // Draws every shown descendant with its absolute matrix: BeforeRender, Render, then its
    // own children.
    void RenderChildren();

    // Mouse events, delivered by the view (see TdxSceneView).
    TdxMouseEvent OnMouseDown;
    TdxMouseMoveEvent OnMouseMove;
    TdxMouseEvent OnMouseUp;
    TdxMouseWheelEvent OnMouseWheel;

    void MouseDown(TMouseButton button, TShiftState shift, float x, float y,
                   const TdxVector& rayPos, const TdxVector& rayDir);
    void MouseMove(TShiftState shift, float x, float y, const TdxVector& rayPos,
                   const TdxVector& rayDir);
    void MouseUp(TMouseButton button, TShiftState shift, float x, float y, const TdxVector& rayPos,
                 const TdxVector& rayDir);
    void MouseWheel(TShiftState shift, int wheelDelta, const TdxPoint& mousePos, bool& handled);

    void AssignTo(TdxObject& target) const override;

protected:
    TdxObject* CreateSame(TComponent* owner) const override;
    void ChildAdded(TdxObject& child) override;
    void ResizeTo(float width, float height, float depth);

private:
    TdxPosition position_;
    TdxPosition rotateAngle_;
    TdxPosition scale_;
    float width_ = 1, height_ = 1, depth_ = 1;
    bool visible_ = true;
    bool hitTest_ = true;
    bool locked_ = false;
    bool autoCapture_ = false;
    TdxAlign align_ = dxNone;
    std::optional<TdxVector> alignedSize_;
    TdxSceneCanvas* canvas_ = nullptr;
};

} // namespace quorvane
