#pragma once

#include "platform/dx/mesh_data.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane {

class TModelBox;
class TdxDummy;
class TdxMesh;

// Makes a mesh under the model node from vertices already in the unit cube: owned by the node's
// owner (the node itself when it has none), child of the node, sized to the mesh box's extents
// times g, placed at g times the mesh box's centre relative to the model box's centre, aligned
// with dxScale after both, and named. The caller then sets its material and calls FinishMesh.
TdxMesh& PlaceMesh(TdxDummy& node, std::vector<TdxTexVertexNormal> vertices,
                   std::vector<uint32_t> indices, const TModelBox& meshBox, float g,
                   const TModelBox& modelBox, const std::string& name);

// Locks the mesh and keeps it from taking mouse hits.
void FinishMesh(TdxMesh& mesh);

} // namespace quorvane
