#include "import/import_3ds.h"

#include "import/3ds/errors.h"
#include "import/3ds/file.h"
#include "import/3ds/material_applier.h"
#include "import/3ds/mesh_builder.h"
#include "import/3ds/tags.h"
#include "import/shared/import_frame.h"
#include "import/shared/mesh_placement.h"
#include "import/shared/model_box.h"
#include "platform/dx/dummy.h"
#include "platform/dx/mesh.h"

#include <algorithm>

namespace quorvane {

namespace {

// The mesh at index when it makes a scene mesh, else null.
TMesh3DS* UsableMesh(TObjectList& objects, int32_t index) {
    TMesh3DS* mesh = objects.GetMesh(index);
    return mesh && !mesh->Hidden && mesh->Vertices.size() >= 3 ? mesh : nullptr;
}

void Renormalise(TdxDummy& node) {
    const float s = 1.0f / std::max({node.Width(), node.Height(), node.Depth()});
    node.SetWidth(s * node.Width());
    node.SetHeight(s * node.Height());
    node.SetDepth(s * node.Depth());
}

} // namespace

void Import3DSModel(const std::string& FileName, TdxBitmapList* BitmapList, TStream& Stream,
                    TdxDummy* Owner3D, TdxObject* Extra) {
    TImportFrame frame(*Owner3D, BitmapList);
    TFile3DS reader;
    reader.LoadFromStream(Stream);
    // The reader takes any top chunk; only these two hold a model.
    const uint16_t top = reader.Database().RootChunk->Tag;
    if (top != M3DMAGIC && top != CMAGIC) {
        throw E3DSError("Invalid 3DS file: it does not begin with a model chunk.");
    }
    TObjectList& objects = reader.Objects();
    const int32_t meshCount = objects.GetMeshCount();

    TModelBox modelBox;
    for (int32_t i = 0; i < meshCount; ++i) {
        if (const TMesh3DS* mesh = UsableMesh(objects, i)) {
            for (const TPoint3DS& p : mesh->Vertices) {
                modelBox.Widen(p.X, p.Y, p.Z);
            }
        }
    }
    modelBox.ApplyFlatZ();
    const float g = modelBox.Scale();

    TMeshBuilder3DS builder;
    TMaterialApplier3DS materials(FileName, BitmapList);
    for (int32_t i = 0; i < meshCount; ++i) {
        const TMesh3DS* source = UsableMesh(objects, i);
        if (!source) {
            continue;
        }
        // Everything that can fail on bad input comes before the mesh is made, so that a
        // failure leaves only finished meshes behind.
        TBuiltMesh3DS built = builder.Build(*source);
        const TMaterial3DS* material = nullptr;
        if (!source->MaterialGroups.empty()) {
            material =
                reader.Materials().GetMaterialByName(source->MaterialGroups.front().MaterialName);
        }
        const TAlphaColor diffuse = material ? DiffuseColor3DS(*material) : 0;
        TModelBox meshBox;
        meshBox.Widen(built.Vertices);
        meshBox.ApplyFlatAll();
        MoveIntoUnitCube(built.Vertices, meshBox);
        TdxMesh& mesh = PlaceMesh(*Owner3D, std::move(built.Vertices), std::move(built.Indices),
                                  meshBox, g, modelBox, source->Name);
        if (material) {
            materials.Apply(mesh, *material, diffuse);
        }
        FinishMesh(mesh);
    }

    if (Extra) {
        Owner3D->CloneInto(*Extra);
    }
    Renormalise(*Owner3D);
}

} // namespace quorvane
