#pragma once

#include "platform/exception.h"

#include <vector>

namespace quorvane {

class TComponentLinkBase;

// The base of everything that has an owner. An owner frees the components it owns when it is
// freed itself; a component freed earlier leaves its owner's list on its own. Create an owned
// component with `new T(owner)` and a non-null owner, or hold one without an owner in a
// std::unique_ptr.
class TComponent {
public:
    explicit TComponent(TComponent* owner = nullptr);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    // The owned component at index; raises EListError when the index is out of range.
    TComponent* Components(int index) const;

private:
    friend class TComponentLinkBase;

    void RemoveComponent(TComponent* component);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponentLinkBase*> links_;
};

// A non-owning reference to a component that reads null once the component is freed.
class TComponentLinkBase {
public:
    TComponentLinkBase() = default;
    explicit TComponentLinkBase(TComponent* target) { Attach(target); }
    TComponentLinkBase(const TComponentLinkBase& other) { Attach(other.target_); }
    TComponentLinkBase& operator=(const TComponentLinkBase& other);
    ~TComponentLinkBase() { Detach(); }

protected:
    void Attach(TComponent* target);
    void Detach();
    TComponent* target_ = nullptr;

private:
    friend class TComponent;
};

template <class T> class TComponentLink : public TComponentLinkBase {
public:
    TComponentLink() = default;
    explicit TComponentLink(T* target) : TComponentLinkBase(target) {}
    TComponentLink& operator=(T* target) {
        Detach();
        Attach(target);
        return *this;
    }
    T* Get() const { return static_cast<T*>(target_); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return target_ != nullptr; }
};

} // namespace quorvane
