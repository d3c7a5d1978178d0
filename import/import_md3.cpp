#include "import/import_md3.h"

#include "import/md3/file.h"
#include "import/md3/normal.h"
#include "import/shared/import_frame.h"
#include "import/shared/mesh_placement.h"
#include "import/shared/model_box.h"
#include "platform/dx/dummy.h"
#include "platform/dx/mesh.h"
#include "platform/streams.h"

#include <cmath>
#include <cstring>

namespace quorvane {

namespace {

// What the meshes of one file may hold in all: the file's counts decide what the import builds,
// and a short file that claims much would otherwise cost much.
constexpr int64_t kMaxVertices = int64_t{1} << 20;
constexpr int64_t kMaxTriangles = int64_t{1} << 20;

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
void BuildSurface(const TMD3MeshData& surface, const MD3NormalDecoder& decodeNormal,
                  std::vector<TdxTexVertexNormal>& vertices, std::vector<uint32_t>& indices) {
    const size_t vertexCount = static_cast<size_t>(surface.MeshHeader.NumVerts);
    for (const TMD3Face& face : surface.Triangles) {
        for (const int32_t index : face.VertexIndices) {
            if (index < 0 || static_cast<size_t>(index) >= vertexCount) {
                throw Exception("Invalid MD3 file: a triangle names a vertex that does not exist.");
            }
        }
    }
    vertices.clear();
    vertices.reserve(vertexCount);
    for (size_t j = 0; j < vertexCount; ++j) {
        const TMD3Triangle record = FrameZeroVertex(surface, j);
        const TdxVector normal = decodeNormal(record.Normal[0], record.Normal[1]);
        vertices.push_back({Coordinate(record.Position[0]), Coordinate(record.Position[1]),
                            Coordinate(record.Position[2]), normal.x, normal.y, normal.z, 0, 0});
    }
    indices.resize(3 * surface.Triangles.size());
    for (size_t t = 0; t < surface.Triangles.size(); ++t) {
        for (size_t k = 0; k < 3; ++k) {
            const auto index = static_cast<uint32_t>(surface.Triangles[t].VertexIndices[k]);
            indices[3 * t + k] = index;
            vertices[index].tu = surface.TexCoords[index].S;
            vertices[index].tv = surface.TexCoords[index].T;
        }
    }
}

// Whether the stream's next four bytes are the MD3 identifier; the position stays.
bool StartsWithIdent(TStream& stream) {
    const int64_t position = stream.Position();
    char ident[4] = {};
    const bool found =
        position >= 0 && stream.Read(ident, 4) == 4 && std::memcmp(ident, "IDP3", 4) == 0;
    stream.SetPosition(position);
    return found;
}

// Raises an error when the meshes of all surfaces together would pass the import's limits.
void CheckMeshSizes(const TFileMD3& reader) {
    int64_t vertices = 0;
    int64_t triangles = 0;
    for (const TMD3MeshData& surface : reader.MeshData) {
        vertices += surface.MeshHeader.NumVerts;
        triangles += surface.MeshHeader.NumTriangles;
    }
    if (vertices > kMaxVertices) {
        throw Exception("Invalid MD3 file: its surfaces have more than 1048576 vertices in all.");
    }
    if (triangles > kMaxTriangles) {
        throw Exception("Invalid MD3 file: its surfaces have more than 1048576 triangles in all.");
    }
}

} // namespace

void ImportMD3Model(const std::string& /*FileName*/, TdxBitmapList* BitmapList, TStream& Stream,
                    TdxDummy* Owner3D, TdxObject* /*Extra*/) {
    TImportFrame frame(*Owner3D, BitmapList);
    TFileMD3 reader;
    // A file of another kind is named as such rather than failing on counts read from its bytes.
    if (!StartsWithIdent(Stream)) {
        throw Exception("Invalid MD3 file: it does not begin with the identifier \"IDP3\".");
    }
    reader.LoadFromStream(Stream);
    CheckMeshSizes(reader);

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

    const MD3NormalDecoder decodeNormal;
    for (const TMD3MeshData& surface : reader.MeshData) {
        std::vector<TdxTexVertexNormal> vertices;
        std::vector<uint32_t> indices;
        BuildSurface(surface, decodeNormal, vertices, indices);
        TModelBox meshBox;
        meshBox.Widen(vertices);
        meshBox.ApplyFlatAll();
        MoveIntoUnitCube(vertices, meshBox);
        FinishMesh(PlaceMesh(*Owner3D, std::move(vertices), std::move(indices), meshBox, g,
                             modelBox, SurfaceName(surface.MeshHeader)));
    }
}

} // namespace quorvane
