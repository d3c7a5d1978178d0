/*
 * Gives scene nodes their transform, size, visibility, canvas and mouse hooks. Edits to position,
 * rotation, scale, size or visibility call Changed; size changes and added children run Realign,
 * which scales dxScale children by how much the parent grew. Matrices are composed walking up the
 * parents, skipping those that are not visual objects, and rendering walks down through visible
 * children.
 */
#include "platform/dx/visual_object.h"

#include "platform/dx/scene.h"

namespace quorvane {

TdxVisualObject::TdxVisualObject(TComponent* owner)
    : TdxObject(owner), position_({}, [this] { Changed(); }),
      rotateAngle_({}, [this] { Changed(); }), scale_({1, 1, 1}, [this] { Changed(); }) {}

void TdxVisualObject::SetWidth(float width) {
    ResizeTo(width, height_, depth_);
}
void TdxVisualObject::SetHeight(float height) {
    ResizeTo(width_, height, depth_);
}
void TdxVisualObject::SetDepth(float depth) {
    ResizeTo(width_, height_, depth);
}

void TdxVisualObject::ResizeTo(float width, float height, float depth) {
    // An unchanged size returns before Realign and Changed, so setting the same value notifies
    // nothing.
    if (width == width_ && height == height_ && depth == depth_) {
        return;
    }
    width_ = width;
    height_ = height;
    depth_ = depth;
    if (ChildrenCount() > 0) {
        Realign();
    }
    Changed();
}

void TdxVisualObject::SetVisible(bool visible) {
    if (visible != visible_) {
        visible_ = visible;
        Changed();
    }
}

bool TdxVisualObject::IsShown() const {
    // Ancestors that are not visual objects, such as the scene, are passed over; only a hidden
    // visual one hides this object.
    for (const TdxObject* p = this; p; p = p->Parent()) {
        const auto* visual = dynamic_cast<const TdxVisualObject*>(p);
        if (visual && !visual->visible_) {
            return false;
        }
    }
    return true;
}

void TdxVisualObject::SetAlign(TdxAlign align) {
    if (align == align_) {
        return;
    }
    align_ = align;
    if (auto* parent = dynamic_cast<TdxVisualObject*>(Parent())) {
        parent->Realign();
    }
}

void TdxVisualObject::Realign() {
    // A near-zero width or height returns before alignedSize_ is recorded, so the next realign
    // compares with the last usable size.
    if ((width_ > -0.2f && width_ < 0.2f) || (height_ > -0.2f && height_ < 0.2f)) {
        return;
    }
    const TdxVector size{width_, height_, depth_};
    if (alignedSize_) {
        const TdxVector old = *alignedSize_;
        const bool positive =
            size.x > 0 && size.y > 0 && size.z > 0 && old.x > 0 && old.y > 0 && old.z > 0;
        if (positive && size != old) {
            // Every size must be positive, so no ratio divides by zero or mirrors a child.
            // Example: old (2,2,2), new (4,2,2) gives f = (2,1,1); a child at (1,1,0) of width 1
            // moves to (2,1,0) with width 2.
            const TdxVector f{size.x / old.x, size.y / old.y, size.z / old.z};
            for (TdxObject* object : ChildList()) {
                auto* child = dynamic_cast<TdxVisualObject*>(object);
                // Hidden children keep their position and size and are not caught up later.
                if (!child || child->align_ != dxScale || !child->visible_) {
                    continue;
                }
                const TdxVector p = child->position_.Vector();
                child->position_.SetVector({p.x * f.x, p.y * f.y, p.z * f.z});
                // The child's ResizeTo realigns its own children, so nested dxScale descendants
                // follow.
                child->ResizeTo(child->width_ * f.x, child->height_ * f.y, child->depth_ * f.z);
            }
        }
    }
    alignedSize_ = size;
}

TdxMatrix TdxVisualObject::LocalMatrix() const {
    // Written in the order the steps apply, scale first; AbsoluteMatrix appends each parent's
    // matrix on the right the same way.
    return TdxMatrix::Scaling(scale_.Vector()) * TdxMatrix::Rotation(rotateAngle_.Vector()) *
           TdxMatrix::Translation(position_.Vector());
}

TdxMatrix TdxVisualObject::AbsoluteMatrix() const {
    TdxMatrix result = LocalMatrix();
    for (const TdxObject* p = Parent(); p; p = p->Parent()) {
        if (const auto* visual = dynamic_cast<const TdxVisualObject*>(p)) {
            result = result * visual->LocalMatrix();
        }
    }
    return result;
}

TdxVector TdxVisualObject::LocalToAbsolute(const TdxVector& point) const {
    return AbsoluteMatrix().TransformPoint(point);
}

TdxVector TdxVisualObject::AbsoluteToLocalVector(const TdxVector& point) const {
    return AbsoluteMatrix().Inverse().TransformPoint(point);
}

TdxVector TdxVisualObject::AbsolutePosition() const {
    return AbsoluteMatrix().TransformPoint({0, 0, 0});
}

TdxVector TdxVisualObject::AbsoluteDirection() const {
    // A zero scale can make the transformed axis zero, and normalising then leaves it zero.
    return dxVectorNormalize(AbsoluteMatrix().TransformVector({0, 1, 0}));
}

void TdxVisualObject::AssignCanvas(TdxSceneCanvas* canvas) {
    canvas_ = canvas;
}

TdxSceneCanvas* TdxVisualObject::Canvas() const {
    // The nearest object up the chain with its own canvas wins over the scene's.
    for (const TdxObject* p = this; p; p = p->Parent()) {
        const auto* visual = dynamic_cast<const TdxVisualObject*>(p);
        if (visual && visual->canvas_) {
            return visual->canvas_;
        }
    }
    const TdxScene* scene = Scene();
    return scene ? scene->Canvas() : nullptr;
}

void TdxVisualObject::RenderChildren() {
    for (TdxObject* object : ChildList()) {
        auto* child = dynamic_cast<TdxVisualObject*>(object);
        // A hidden child is skipped with its whole subtree, whatever its descendants' own Visible.
        if (!child || !child->visible_) {
            continue;
        }
        child->BeforeRender();
        child->Render();
        child->RenderChildren();
    }
}

void TdxVisualObject::MouseDown(TMouseButton button, TShiftState shift, float x, float y,
                                const TdxVector& rayPos, const TdxVector& rayDir) {
    if (OnMouseDown) {
        OnMouseDown(this, button, shift, x, y, rayPos, rayDir);
    }
}

void TdxVisualObject::MouseMove(TShiftState shift, float x, float y, const TdxVector& rayPos,
                                const TdxVector& rayDir) {
    if (OnMouseMove) {
        OnMouseMove(this, shift, x, y, rayPos, rayDir);
    }
}

void TdxVisualObject::MouseUp(TMouseButton button, TShiftState shift, float x, float y,
                              const TdxVector& rayPos, const TdxVector& rayDir) {
    if (OnMouseUp) {
        OnMouseUp(this, button, shift, x, y, rayPos, rayDir);
    }
}

void TdxVisualObject::MouseWheel(TShiftState shift, int wheelDelta, const TdxPoint& mousePos,
                                 bool& handled) {
    if (OnMouseWheel) {
        OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    }
}

void TdxVisualObject::AssignTo(TdxObject& target) const {
    TdxObject::AssignTo(target);
    auto* visual = dynamic_cast<TdxVisualObject*>(&target);
    if (!visual) {
        return;
    }
    visual->position_.Assign(position_);
    visual->rotateAngle_.Assign(rotateAngle_);
    visual->scale_.Assign(scale_);
    // Resizing before SetAlign means that, when the alignment changes, the target's parent
    // realigns with the target already sized. canvas_, alignedSize_ and the event handlers are not
    // copied.
    visual->ResizeTo(width_, height_, depth_);
    visual->SetVisible(visible_);
    visual->hitTest_ = hitTest_;
    visual->locked_ = locked_;
    visual->autoCapture_ = autoCapture_;
    visual->SetAlign(align_);
}

TdxObject* TdxVisualObject::CreateSame(TComponent* owner) const {
    return new TdxVisualObject(owner);
}

void TdxVisualObject::ChildAdded(TdxObject&) {
    // A new child makes this object record its size, or scale its existing dxScale children if the
    // size changed since the last realign.
    Realign();
}

} // namespace quorvane
