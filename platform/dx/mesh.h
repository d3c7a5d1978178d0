#pragma once

#include "platform/dx/material.h"
#include "platform/dx/mesh_data.h"
#include "platform/dx/visual_object.h"

namespace quorvane {

// A shape drawn from its Data: the geometry lies in the unit cube -0.5 .. 0.5 and is scaled by
// Width, Height and Depth, then placed by the absolute matrix. Changes of the data or the
// material notify the scene.
class TdxMesh : public TdxVisualObject {
public:
    explicit TdxMesh(TComponent* owner = nullptr);

    TdxMeshData& Data() { return data_; }
    const TdxMeshData& Data() const { return data_; }
    TdxMaterial& Material() { return material_; }
    const TdxMaterial& Material() const { return material_; }

    // The matrix that takes the unit geometry to scene space: size, then AbsoluteMatrix.
    TdxMatrix GeometryMatrix() const;
    // The distance along the ray (in units of rayDir) to the nearest triangle it meets, either
    // side; false when it meets none.
    bool RayCast(const TdxVector& rayPos, const TdxVector& rayDir, float& distance) const;

    void Render() override;
    void AssignTo(TdxObject& target) const override;

protected:
    TdxObject* CreateSame(TComponent* owner) const override { return new TdxMesh(owner); }

private:
    TdxMeshData data_;
    TdxMaterial material_;
};

} // namespace quorvane
