#pragma once

#include "platform/dx/mesh.h"

namespace quorvane {

// A unit cube with rounded edges and corners, as generated geometry with smooth normals and
// texture coordinates 0..1 on every face.
class TdxRoundCube : public TdxMesh {
public:
    explicit TdxRoundCube(TComponent* owner = nullptr);

protected:
    TdxObject* CreateSame(TComponent* owner) const override { return new TdxRoundCube(owner); }
};

} // namespace quorvane
