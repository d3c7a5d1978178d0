#pragma once

#include "platform/dx/visual_object.h"

namespace quorvane {

// An invisible grouping node: it draws nothing and takes no mouse hits of its own.
class TdxDummy : public TdxVisualObject {
public:
    explicit TdxDummy(TComponent* owner = nullptr) : TdxVisualObject(owner) {}

protected:
    TdxObject* CreateSame(TComponent* owner) const override { return new TdxDummy(owner); }
};

} // namespace quorvane
