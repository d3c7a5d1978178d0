/*
 * Walks the tree depth first, parents before children, keeping the nearest mesh the ray hits. A
 * hidden visual object stops the walk below it, while objects that are not visual are always
 * descended.
 */
#include "platform/render/pick.h"

#include "platform/dx/mesh.h"

#include <limits>

namespace quorvane {

namespace {

void Pick(TdxObject& object, const TdxVector& rayPos, const TdxVector& rayDir, TdxMesh*& best,
          float& bestDistance) {
    auto* visual = dynamic_cast<TdxVisualObject*>(&object);
    if (visual && !visual->Visible()) {
        return; // hidden objects hide their children too
    }
    if (auto* mesh = dynamic_cast<TdxMesh*>(&object); mesh && mesh->HitTest()) {
        float distance;
        // Strict less-than keeps the first mesh found when distances are equal.
        if (mesh->RayCast(rayPos, rayDir, distance) && distance < bestDistance) {
            best = mesh;
            bestDistance = distance;
        }
    }
    for (TdxObject* child : object.ChildList()) {
        Pick(*child, rayPos, rayDir, best, bestDistance);
    }
}

} // namespace

TdxMesh* dxPickMesh(TdxObject& root, const TdxVector& rayPos, const TdxVector& rayDir) {
    TdxMesh* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    Pick(root, rayPos, rayDir, best, bestDistance);
    return best;
}

} // namespace quorvane
