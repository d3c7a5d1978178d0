/*
 * Creates a mesh under a model node from unit-cube vertices, sizes and positions it from the mesh
 * and model boxes scaled by g, and later locks it and turns off its hit testing.
 */
#include "import/shared/mesh_placement.h"

#include "import/shared/model_box.h"
#include "platform/dx/dummy.h"
#include "platform/dx/mesh.h"

#include <cmath>

namespace quorvane {

TdxMesh& PlaceMesh(TdxDummy& node, std::vector<TdxTexVertexNormal> vertices,
                   std::vector<uint32_t> indices, const TModelBox& meshBox, float g,
                   const TModelBox& modelBox, const std::string& name) {
    auto* mesh = new TdxMesh(node.Owner() ? node.Owner() : &node);
    mesh->SetParent(&node);
    mesh->Data().Assign(std::move(vertices), std::move(indices));
    const float dx = std::fabs(meshBox.Extent(0));
    const float dy = std::fabs(meshBox.Extent(1));
    const float dz = std::fabs(meshBox.Extent(2));
    mesh->SetWidth(dx * g);
    mesh->SetHeight(dy * g);
    mesh->SetDepth(dz * g);
    // The mesh centre is Min plus half the absolute extent; e.g. min 2, extent 4, model centre 1
    // and g 0.5 give x = 0.5 * (4 - 1) = 1.5.
    mesh->Position().SetX(g * ((meshBox.Min(0) + dx / 2) - modelBox.Centre(0)));
    mesh->Position().SetY(g * ((meshBox.Min(1) + dy / 2) - modelBox.Centre(1)));
    mesh->Position().SetZ(g * ((meshBox.Min(2) + dz / 2) - modelBox.Centre(2)));
    mesh->SetAlign(dxScale);
    mesh->SetTagString(name);
    return *mesh;
}

void FinishMesh(TdxMesh& mesh) {
    mesh.SetLocked(true);
    mesh.SetHitTest(false);
}

} // namespace quorvane
