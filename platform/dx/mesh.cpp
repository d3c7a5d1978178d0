/*
 * Connects a mesh's geometry and material to the scene and answers picking. The members' change
 * callbacks pass their changes on to the scene, and RayCast tests the pick ray against every
 * triangle in the geometry's unit space.
 */
#include "platform/dx/mesh.h"

#include "platform/dx/scene_canvas.h"

#include <limits>

namespace quorvane {

TdxMesh::TdxMesh(TComponent* owner)
    : TdxVisualObject(owner), data_([this] { Changed(); }), material_([this] { Changed(); }) {}

TdxMatrix TdxMesh::GeometryMatrix() const {
    return TdxMatrix::Scaling({Width(), Height(), Depth()}) * AbsoluteMatrix();
}

bool TdxMesh::RayCast(const TdxVector& rayPos, const TdxVector& rayDir, float& distance) const {
    // Into the geometry's own space, where distances along the ray keep their ratios.
    const TdxMatrix inverse = GeometryMatrix().Inverse();
    const TdxVector localPos = inverse.TransformPoint(rayPos);
    const TdxVector localDir = inverse.TransformVector(rayDir);
    const auto& vertices = data_.Vertices();
    const auto& indices = data_.Indices();
    auto at = [&](size_t i) {
        const TdxTexVertexNormal& v = vertices[indices[i]];
        return TdxVector{v.x, v.y, v.z};
    };
    float nearest = std::numeric_limits<float>::infinity();
    // Indices come in triples, and the i + 2 bound stops before any incomplete triple.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        float t;
        if (dxRayCastTriangleIntersect(localPos, localDir, at(i), at(i + 1), at(i + 2), t) &&
            t < nearest) {
            nearest = t;
        }
    }
    // nearest stays at infinity only when no triangle was hit, and distance is left untouched
    // then.
    if (nearest == std::numeric_limits<float>::infinity()) {
        return false;
    }
    distance = nearest;
    return true;
}

void TdxMesh::Render() {
    if (TdxSceneCanvas* canvas = Canvas()) {
        canvas->DrawMesh(*this);
    }
}

void TdxMesh::AssignTo(TdxObject& target) const {
    TdxVisualObject::AssignTo(target);
    // The geometry and material are copied only when target is a mesh.
    if (auto* mesh = dynamic_cast<TdxMesh*>(&target)) {
        mesh->data_.Assign(data_);
        mesh->material_.Assign(material_);
    }
}

} // namespace quorvane
