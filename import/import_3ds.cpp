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
#include <exception>
#include <vector>

namespace quorvane {

namespace {

// The mesh at index when it makes a scene mesh, else null.
TMesh3DS* UsableMesh(TObjectList& objects, int32_t index) {
    TMesh3DS* mesh = objects.GetMesh(index);
    return mesh && !mesh->Hidden && mesh->Vertices.size() >= 3 ? mesh : nullptr;
}

// The materials of the usable meshes' first material groups, in mesh order (null where a mesh has
// none, or its material is not in the file), as far as they can be read: a material record that
// fails to read ends the list, and raises again where the mesh that names it is made.
std::vector<const TMaterial3DS*> FirstGroupMaterials(TFile3DS& reader, int32_t meshCount) {
    std::vector<const TMaterial3DS*> materials;
    try {
        for (int32_t i = 0; i < meshCount; ++i) {
            const TMesh3DS* mesh = UsableMesh(reader.Objects(), i);
            if (mesh && !mesh->MaterialGroups.empty()) {
                materials.push_back(reader.Materials().GetMaterialByName(
                    mesh->MaterialGroups.front().MaterialName));
            }
        }
    } catch (const std::exception&) {
        // The meshes before it take the images decoded ahead.
    }
    return materials;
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
    materials.LoadTextures(FirstGroupMaterials(reader, meshCount));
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
