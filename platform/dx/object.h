#pragma once

#include "platform/dx/component.h"

#include <any>
#include <string>
#include <vector>

namespace quorvane {

class TdxScene;

// A node of the 3D scene. Besides its owner (who frees it at the latest) it has a parent that
// holds it in an ordered list of children and frees it when the parent is freed or cleared.
// Whichever of the two frees the object first, the other forgets it; an object freed on its
// own leaves both.
class TdxObject : public TComponent {
public:
    explicit TdxObject(TComponent* owner = nullptr);
    ~TdxObject() override;

    TdxObject* Parent() const { return parent_; }
    // Moves the object to the end of the new parent's children; nullptr detaches it. Raises
    // an error when the new parent is the object itself or one of its descendants.
    void SetParent(TdxObject* parent);

    int ChildrenCount() const { return static_cast<int>(children_.size()); }
    // The child at index; raises EListError when the index is out of range.
    TdxObject* Children(int index) const;
    const std::vector<TdxObject*>& ChildList() const { return children_; }
    // Frees every child (and with it its subtree).
    void DeleteChildren();

    // The scene this object belongs to (the nearest TdxScene above it), or nullptr.
    TdxScene* Scene() const;

    const std::string& TagString() const { return tagString_; }
    void SetTagString(const std::string& tag) { tagString_ = tag; }

    // A plain reference to anything (a list row, ...); it owns nothing.
    template <class T> void SetTagObject(T* object) { tagObject_ = object; }
    void ClearTagObject() { tagObject_.reset(); }
    // The reference when it was set with the same type T, otherwise nullptr.
    template <class T> T* TagObject() const {
        const auto* stored = std::any_cast<T*>(&tagObject_);
        return stored ? *stored : nullptr;
    }

    // Copies this object's state (not its children) onto target, which must be of the same
    // class or a base of it.
    virtual void AssignTo(TdxObject& target) const;
    // Copies this object's state into target and adds a copy of every child, recursively, to
    // target's children; the copies are owned by target's owner (by target when it has none).
    void CloneInto(TdxObject& target) const;

protected:
    // A new object of the same class with the given owner (used by CloneInto).
    virtual TdxObject* CreateSame(TComponent* owner) const;
    // Tells the scene that something visible changed (held while the scene is updating).
    void Changed() const;
    // Called after a child joined this object's children.
    virtual void ChildAdded(TdxObject& child);
    virtual TdxScene* AsScene() const { return nullptr; }

private:
    void RemoveChild(TdxObject* child);

    TdxObject* parent_ = nullptr;
    std::vector<TdxObject*> children_;
    std::string tagString_;
    std::any tagObject_;
};

} // namespace quorvane
