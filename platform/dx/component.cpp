/*
 * Keeps the ownership tree and the weak links between components. A component joins its owner's
 * list when built. When freed, it frees its owned components newest first, leaves its owner's
 * list, and nulls each link still pointing at it.
 */
#include "platform/dx/component.h"

#include <algorithm>

namespace quorvane {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) {
        owner_->components_.push_back(this);
    }
}

TComponent::~TComponent() {
    // Each owned component leaves this list while it is freed.
    while (!components_.empty()) {
        // Deleting the last component makes its destructor remove it from components_ through
        // RemoveComponent, so the loop ends.
        delete components_.back();
    }
    if (owner_) {
        owner_->RemoveComponent(this);
    }
    // Links are only nulled, not erased: links_ goes with this component, and a null target makes
    // their later Detach do nothing.
    for (TComponentLinkBase* link : links_) {
        link->target_ = nullptr;
    }
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount()) {
        throw EListError(index);
    }
    return components_[static_cast<size_t>(index)];
}

void TComponent::RemoveComponent(TComponent* component) {
    // The newest components are mostly the first to go, so search from the back.
    const auto it = std::find(components_.rbegin(), components_.rend(), component);
    if (it != components_.rend()) {
        // std::next(it).base() turns the reverse iterator into the forward iterator of the same
        // element.
        components_.erase(std::next(it).base());
    }
}

TComponentLinkBase& TComponentLinkBase::operator=(const TComponentLinkBase& other) {
    if (this != &other) {
        Detach();
        Attach(other.target_);
    }
    return *this;
}

void TComponentLinkBase::Attach(TComponent* target) {
    target_ = target;
    if (target_) {
        target_->links_.push_back(this);
    }
}

void TComponentLinkBase::Detach() {
    if (target_) {
        auto& links = target_->links_;
        links.erase(std::find(links.begin(), links.end(), this));
        target_ = nullptr;
    }
}

} // namespace quorvane
