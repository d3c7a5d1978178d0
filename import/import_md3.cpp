#include "import/import_md3.h"

#include "import/file_md3.h"
#include "import/import_frame.h"
#include "import/mesh_placement.h"
#include "import/model_box.h"
#include "platform/dx/dummy.h"
#include "platform/dx/mesh.h"

#include <cmath>
#include <numbers>

namespace quorvane {

namespace {

// Vertex j of the surface's first frame; a vertex the file does not hold reads as zero.
TMD3Triangle FrameZeroVertex(const TMD3MeshData& surface, size_t j) {
    return j < surface.Vertices.size() ? surface.Vertices[j] : TMD3Triangle{};
}

float Coordinate(int16_t value) {
    return static_cast<float>(value) / 64.0f;
}

std::string SurfaceName(const TMD3MeshHeader& header) {
    const auto& name = header.Name;
    size_t length = 0;
    while (length < name.size() && name[length] != '\0') {
        ++length;
    }
    return std::string(name.data(), length);
}

// The surface's mesh arrays, positions still in file units.
void BuildSurface(const TMD3MeshData& surface, std::vector<TdxTexVertexNormal>& vertices,
                  std::vector<uint32_t>& indices) {
    const size_t vertexCount = static_cast<size_t>(surface.MeshHeader.NumVerts);
    for (const TMD3Face& face : surface.Triangles) {
        for (const int32_t index : face.VertexIndices) {
            if (index < 0 || static_cast<size_t>(index) >= vertexCount) {
                throw Exception("Invalid MD3 file: a triangle names a vertex that does not exist.");
            }
        }
    }
    vertices.assign(vertexCount, TdxTexVertexNormal{});
    indices.resize(3 * surface.Triangles.size());
    for (size_t t = 0; t < surface.Triangles.size(); ++t) {
        for (size_t k = 0; k < 3; ++k) {
            const auto index = static_cast<uint32_t>(surface.Triangles[t].VertexIndices[k]);
            indices[3 * t + k] = index;
            vertices[index].tu = surface.TexCoords[index].S;
            vertices[index].tv = surface.TexCoords[index].T;
        }
    }
    for (size_t j = 0; j < vertexCount; ++j) {
        const TMD3Triangle record = FrameZeroVertex(surface, j);
        TdxTexVertexNormal& v = vertices[j];
        v.x = Coordinate(record.Position[0]);
        v.y = Coordinate(record.Position[1]);
        v.z = Coordinate(record.Position[2]);
        const TdxVector normal = DecodeMD3Normal(record.Normal[0], record.Normal[1]);
        v.nx = normal.x;
        v.ny = normal.y;
        v.nz = normal.z;
    }
}

} // namespace

TdxVector DecodeMD3Normal(uint8_t b0, uint8_t b1) {
    constexpr double step = 2 * std::numbers::pi / 255;
    const double lat = static_cast<float>(b1 * step);
    const double lng = static_cast<float>(b0 * step);
    return {static_cast<float>(std::cos(lat) * std::sin(lng)),
            static_cast<float>(std::sin(lat) * std::sin(lng)), static_cast<float>(std::cos(lng))};
}

void ImportMD3Model(const std::string& /*FileName*/, TdxBitmapList* BitmapList, TStream& Stream,
                    TdxDummy* Owner3D, TdxObject* /*Extra*/) {
    TImportFrame frame(*Owner3D, BitmapList);
    TFileMD3 reader;
    reader.LoadFromStream(Stream);

    TModelBox modelBox;
    for (const TMD3MeshData& surface : reader.MeshData) {
        const auto vertexCount = static_cast<size_t>(surface.MeshHeader.NumVerts);
        for (size_t j = 0; j < vertexCount; ++j) {
            const TMD3Triangle record = FrameZeroVertex(surface, j);
            modelBox.Widen(Coordinate(record.Position[0]), Coordinate(record.Position[1]),
                           Coordinate(record.Position[2]));
        }
    }
    modelBox.ApplyFlatZ();
    const float g = modelBox.Scale();
    Owner3D->SetWidth(std::fabs(modelBox.Extent(0)) * g);
    Owner3D->SetHeight(std::fabs(modelBox.Extent(1)) * g);
    Owner3D->SetDepth(std::fabs(modelBox.Extent(2)) * g);

    for (const TMD3MeshData& surface : reader.MeshData) {
        std::vector<TdxTexVertexNormal> vertices;
        std::vector<uint32_t> indices;
        BuildSurface(surface, vertices, indices);
        TModelBox meshBox;
        meshBox.Widen(vertices);
        meshBox.ApplyFlatAll();
        MoveIntoUnitCube(vertices, meshBox);
        FinishMesh(PlaceMesh(*Owner3D, std::move(vertices), std::move(indices), meshBox, g,
                             modelBox, SurfaceName(surface.MeshHeader)));
    }
}

} // namespace quorvane
