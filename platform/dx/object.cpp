/*
 * Keeps the scene tree's parent and child links consistent as objects are attached, moved, freed
 * and cloned. Each structural change reports itself through Changed, which finds the scene by
 * walking up the parents and passes the news on to it. The destructor and SetParent detach through
 * RemoveChild, so the child list and the child's parent pointer change together.
 */
#include "platform/dx/object.h"

#include "platform/dx/scene.h"

#include <algorithm>

namespace quorvane {

TdxObject::TdxObject(TComponent* owner) : TComponent(owner) {}

TdxObject::~TdxObject() {
    // Children go first, while this object's own parent link still leads them to the scene.
    DeleteChildren();
    if (parent_) {
        TdxObject* parent = parent_;
        parent->RemoveChild(this);
        // The parent is the one told, because this object no longer reaches it.
        parent->Changed();
    }
}

void TdxObject::SetParent(TdxObject* parent) {
    if (parent == parent_) {
        return;
    }
    // The walk goes up from the new parent; meeting this object on the way means the move would
    // make a cycle.
    for (const TdxObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            throw Exception("An object cannot be its own parent or descendant");
        }
    }
    if (parent_) {
        TdxObject* old = parent_;
        old->RemoveChild(this);
        // The old parent's scene is told before the object joins the new parent, which may belong
        // to a different scene.
        old->Changed();
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->ChildAdded(*this);
        Changed();
    }
}

TdxObject* TdxObject::Children(int index) const {
    if (index < 0 || index >= ChildrenCount()) {
        throw EListError(index);
    }
    return children_[static_cast<size_t>(index)];
}

void TdxObject::DeleteChildren() {
    if (children_.empty()) {
        return;
    }
    // Each child leaves this list (and its owner's) while it is freed.
    while (!children_.empty()) {
        // Each child's destructor removes the child from children_, so the loop ends once all
        // children are gone.
        delete children_.back();
    }
    Changed();
}

TdxScene* TdxObject::Scene() const {
    for (const TdxObject* p = this; p; p = p->parent_) {
        if (TdxScene* scene = p->AsScene()) {
            return scene;
        }
    }
    return nullptr;
}

void TdxObject::AssignTo(TdxObject& target) const {
    target.tagString_ = tagString_;
    target.tagObject_ = tagObject_;
}

void TdxObject::CloneInto(TdxObject& target) const {
    AssignTo(target);
    TComponent* owner = target.Owner();
    // A snapshot, so children added to target cannot change the list being walked when target is
    // this object.
    const std::vector<TdxObject*> children = children_;
    for (const TdxObject* child : children) {
        TdxObject* copy = child->CreateSame(owner);
        copy->SetParent(&target);
        child->CloneInto(*copy);
    }
}

TdxObject* TdxObject::CreateSame(TComponent* owner) const {
    return new TdxObject(owner);
}

void TdxObject::Changed() const {
    if (TdxScene* scene = Scene()) {
        scene->NotifyChanged();
    }
}

void TdxObject::ChildAdded(TdxObject&) {}

void TdxObject::RemoveChild(TdxObject* child) {
    // Children are mostly freed from the back (DeleteChildren), so search from there.
    const auto it = std::find(children_.rbegin(), children_.rend(), child);
    if (it != children_.rend()) {
        // next(it).base() converts the reverse iterator into a forward one that points at the
        // element it names.
        children_.erase(std::next(it).base());
        child->parent_ = nullptr;
    }
}

} // namespace quorvane
