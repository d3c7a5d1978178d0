#pragma once

#include "platform/dx/vector.h"

namespace quorvane {

class TdxObject;
class TdxMesh;

// The nearest mesh below root (root included) that the ray meets: shown, HitTest set, with a
// triangle on the ray in front of its start. nullptr when the ray meets none.
TdxMesh* dxPickMesh(TdxObject& root, const TdxVector& rayPos, const TdxVector& rayDir);

} // namespace quorvane
