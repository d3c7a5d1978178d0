/*
 * Reads triangle meshes out of a 3DS chunk tree and manages the arrays of a TMesh3DS.
 * GetMeshByIndex maps a mesh index through the database's MeshObjects to a named-object chunk.
 * ReadMeshChunk then fills the mesh from that chunk's N_TRI_OBJECT children, one record per tag,
 * through ReadTriObjectChild, and the face array's own children go through ReadFaceArrayChildren.
 * InitMesh, AllocMeshArrays and ReleaseMeshArrays size or free the arrays chosen by the MESH_
 * bits. Each array takes its length from the count field already set on the mesh, so a count must
 * be stored before its array is allocated.
 */
#include "import/3ds/mesh.h"

#include "import/3ds/chunk_data.h"
#include "import/3ds/database.h"
#include "import/3ds/errors.h"
#include "import/3ds/file.h"
#include "import/3ds/tags.h"

#include <limits>
#include <new>
#include <utility>

namespace quorvane {

namespace {

// Assigning an empty vector, rather than resizing to 0, also gives up the storage. A nonzero count
// keeps the leading elements and value-initialises any new ones.
template <typename T> void SizeArray(std::vector<T>& array, size_t count) {
    if (count == 0) {
        array = {};
    } else {
        array.resize(count);
    }
}

// The material groups, smoothing groups and box map under a FACE_ARRAY chunk.
void ReadFaceArrayChildren(TMesh3DS& mesh, TFile3DS& source, TChunk3DS& faces) {
    if (TChunk3DS* group = FindChunk(&faces, MSH_MAT_GROUP)) {
        const int32_t count = CountMatGroups(group);
        // MaterialGroupCount is 16 bits wide; without this check a count of 65536 would wrap to 0
        // and the loop below would read no groups.
        if (count > std::numeric_limits<uint16_t>::max()) {
            ShowError(const3ds::error3ds_invalid_chunk);
        }
        // The old groups are released before the count changes; AllocMeshArrays then sizes
        // MaterialGroups from the new count.
        ReleaseMeshArrays(mesh, MESH_MATERIAL_GROUPS);
        mesh.MaterialGroupCount = static_cast<uint16_t>(count);
        AllocMeshArrays(mesh, MESH_MATERIAL_GROUPS);
        // One pass per counted group. This walk (a depth-first find, then following siblings) is
        // the same as the one in CountMatGroups, so group stays non-null for every slot.
        for (TObjMat3DS& target : mesh.MaterialGroups) {
            UseChunkRecord<TMshMatGroup3DS>(source, *group, [&](auto& r) {
                target.MaterialName = r.MatName;
                target.FaceCount = r.Count;
                target.FaceNumbers = std::move(r.Faces);
            });
            group = FindNextChunk(group->NextSibling.get(), MSH_MAT_GROUP);
        }
    }
    // Only the first SMOOTH_GROUP and the first MSH_BOXMAP among the face array's children are
    // read. The masks keep the chunk's length, which may differ from FaceCount.
    if (TChunk3DS* smooth = FindNextChunk(faces.FirstChild.get(), SMOOTH_GROUP)) {
        UseChunkRecord<TSmoothGroup3DS>(source, *smooth,
                                        [&](auto& r) { mesh.SmoothGroups = std::move(r.Groups); });
    }
    if (TChunk3DS* boxMap = FindNextChunk(faces.FirstChild.get(), MSH_BOXMAP)) {
        UseChunkRecord<TMshBoxmap3DS>(source, *boxMap, [&](auto& r) {
            mesh.BoxMapNames = r.Names;
            mesh.HasBoxMap = 1;
        });
    }
}

// Each tag fills its own fields. A tag that appears twice overwrites the earlier values, and
// unknown tags are skipped.
void ReadTriObjectChild(TMesh3DS& mesh, TFile3DS& source, TChunk3DS& chunk) {
    switch (chunk.Tag) {
    case POINT_ARRAY:
        UseChunkRecord<TPointArray3DS>(source, chunk, [&](auto& r) {
            mesh.VertexCount = r.Count;
            mesh.Vertices = std::move(r.Points);
        });
        break;
    case POINT_FLAG_ARRAY:
        UseChunkRecord<TPointFlagArray3DS>(source, chunk, [&](auto& r) {
            mesh.VertexFlagCount = r.Count;
            mesh.VertexFlags = std::move(r.Flags);
        });
        break;
    case FACE_ARRAY:
        UseChunkRecord<TFaceArray3DS>(source, chunk, [&](auto& r) {
            mesh.FaceCount = r.Count;
            mesh.Faces = std::move(r.Faces);
        });
        // Material groups, smoothing groups and the box map sit only under the face array, so they
        // are read right after it.
        if (chunk.FirstChild) {
            ReadFaceArrayChildren(mesh, source, chunk);
        }
        break;
    case TEX_VERTS:
        UseChunkRecord<TTexVerts3DS>(source, chunk, [&](auto& r) {
            mesh.TexVertexCount = r.Count;
            mesh.TexVertices = std::move(r.TexVerts);
        });
        break;
    case MESH_MATRIX:
        UseChunkRecord<TMeshMatrix3DS>(source, chunk,
                                       [&](auto& r) { mesh.MeshMatrix = r.XMatrix; });
        break;
    case MESH_COLOR:
        UseChunkRecord<TByteValue3DS>(source, chunk, [&](auto& r) { mesh.MeshColor = r.Value; });
        break;
    case MESH_TEXTURE_INFO:
        UseChunkRecord<TMeshTextureInfo3DS>(source, chunk, [&](auto& r) {
            mesh.HasMapInfo = 1;
            TMapInfo3DS& info = mesh.MapInfo;
            info.MapType = r.MapType;
            info.TileX = r.XTiling;
            info.TileY = r.YTiling;
            info.CenterX = r.IconPos.X;
            info.CenterY = r.IconPos.Y;
            info.CenterZ = r.IconPos.Z;
            info.MapScale = r.IconScaling;
            info.MapMatrix = r.XMatrix;
            info.PlanarIconWidth = r.IconWidth;
            info.PlanarIconHeight = r.IconHeight;
            info.CylinderIconHeight = r.CylIconHeight;
        });
        break;
    case PROC_NAME:
        UseChunkRecord<TName3DS>(source, chunk, [&](auto& r) { mesh.ProcName = r.Text; });
        break;
    case PROC_DATA:
        UseChunkRecord<TRawBlock3DS>(source, chunk, [&](auto& r) {
            mesh.ProcDataSize = r.Size;
            mesh.ProcData = std::move(r.Data);
        });
        break;
    default:
        break;
    }
}

} // namespace

int32_t GetMeshCount(TFile3DS& source, TDatabase3DS& database) {
    UpdateNamedObjectList(source, database);
    return static_cast<int32_t>(database.MeshObjects.size());
}

// Clearing first means that an invalid database or an out-of-range index leaves an empty mesh.
void GetMeshByIndex(TMesh3DS& mesh, TFile3DS& source, TDatabase3DS& database, int32_t index) {
    mesh = TMesh3DS{};
    if (!database.RootChunk) {
        ShowError(const3ds::error3ds_invalid_database);
    }
    if (database.RootChunk->Tag != M3DMAGIC && database.RootChunk->Tag != CMAGIC) {
        ShowError(const3ds::error3ds_wrong_database);
    }
    // MeshObjects holds, for each mesh, its position in NamedObjects->List. With MeshObjects {0,
    // 3}, index 1 reads list entry 3.
    UpdateNamedObjectList(source, database);
    if (!database.NamedObjects || index < 0 ||
        index >= static_cast<int32_t>(database.MeshObjects.size())) {
        return;
    }
    const int32_t entry = database.MeshObjects[static_cast<size_t>(index)];
    // Reading into a local and moving it in at the end keeps a read that raises from leaving a
    // half-filled mesh behind.
    TMesh3DS read;
    ReadMeshChunk(read, source, *database.NamedObjects->List[static_cast<size_t>(entry)].Chunk);
    mesh = std::move(read);
}

// The N_TRI_OBJECT must be a direct child of the named object, found along the first child's
// sibling chain.
void ReadMeshChunk(TMesh3DS& mesh, TFile3DS& source, TChunk3DS& chunk) {
    TChunk3DS* triObject = FindNextChunk(chunk.FirstChild.get(), N_TRI_OBJECT);
    if (!triObject) {
        ShowError(const3ds::error3ds_wrong_object);
    }
    // With zero counts, InitMesh leaves every array empty and sets the map-info defaults (tiling,
    // scale and icon sizes of 1). These stand when no MESH_TEXTURE_INFO chunk follows.
    InitMesh(mesh, 0, 0, 0);
    // The name is the named-object chunk's own record. ReadChunkData loads it before ChunkRecord
    // looks it up.
    ReadChunkData(source, chunk);
    if (const TName3DS* name = ChunkRecord<TName3DS>(chunk)) {
        mesh.Name = name->Text;
    }
    for (TChunk3DS* c = triObject->FirstChild.get(); c; c = c->NextSibling.get()) {
        ReadTriObjectChild(mesh, source, *c);
    }
    // The object's flags sit beside its N_TRI_OBJECT, not inside it.
    TChunk3DS* first = chunk.FirstChild.get();
    // A flag is 1 when a chunk of its tag is present among the object's children, whatever that
    // chunk holds, and 0 otherwise.
    auto has = [first](uint16_t tag) -> uint8_t { return FindNextChunk(first, tag) ? 1 : 0; };
    mesh.Hidden = has(OBJ_HIDDEN);
    mesh.LofterVisible = has(OBJ_VIS_LOFTER);
    mesh.CastsNoShadow = has(OBJ_DOESNT_CAST);
    mesh.Matte = has(OBJ_MATTE);
    mesh.Fast = has(OBJ_FAST);
    mesh.Frozen = has(OBJ_FROZEN);
    mesh.ReceivesNoShadow = has(OBJ_DONT_RCVSHADOW);
    mesh.Procedural = has(OBJ_PROCEDURAL);
}

// FindChunk gives the first match depth first. After that only its following siblings are counted,
// and the loop in ReadFaceArrayChildren relies on this same walk.
int32_t CountMatGroups(TChunk3DS* chunk) {
    int32_t count = 0;
    for (TChunk3DS* c = FindChunk(chunk, MSH_MAT_GROUP); c;
         c = FindNextChunk(c->NextSibling.get(), MSH_MAT_GROUP)) {
        ++count;
    }
    return count;
}

// Vertices and faces are always allocated, so counts of 0 leave them empty. When their bits are
// set, texture vertices and vertex flags take vertexCount entries and smoothing groups take
// faceCount.
void InitMesh(TMesh3DS& mesh, uint16_t vertexCount, uint16_t faceCount, uint16_t initFlags) {
    mesh = TMesh3DS{};
    mesh.VertexCount = vertexCount;
    TMapInfo3DS& info = mesh.MapInfo;
    info.TileX = info.TileY = info.MapScale = 1.0f;
    // Only entries 0 and 4 of MapMatrix become 1; the rest stay 0.
    info.MapMatrix[0] = info.MapMatrix[4] = 1.0f;
    info.PlanarIconWidth = info.PlanarIconHeight = info.CylinderIconHeight = 1.0f;
    mesh.FaceCount = faceCount;
    AllocMeshArrays(mesh, MESH_VERTICES | MESH_FACES);
    if (initFlags & MESH_TEX_VERTICES) {
        mesh.TexVertexCount = vertexCount;
        AllocMeshArrays(mesh, MESH_TEX_VERTICES);
    }
    if (initFlags & MESH_VERTEX_FLAGS) {
        mesh.VertexFlagCount = vertexCount;
        AllocMeshArrays(mesh, MESH_VERTEX_FLAGS);
    }
    if (initFlags & MESH_SMOOTH_GROUPS) {
        AllocMeshArrays(mesh, MESH_SMOOTH_GROUPS);
    }
}

// A failed allocation is reported through ShowError as error3ds_no_mem. Arrays sized before the
// failure keep their new size.
void AllocMeshArrays(TMesh3DS& mesh, uint32_t flags) {
    try {
        if (flags & MESH_VERTICES) {
            SizeArray(mesh.Vertices, mesh.VertexCount);
        }
        if (flags & MESH_TEX_VERTICES) {
            SizeArray(mesh.TexVertices, mesh.TexVertexCount);
        }
        if (flags & MESH_FACES) {
            SizeArray(mesh.Faces, mesh.FaceCount);
        }
        if (flags & MESH_MATERIAL_GROUPS) {
            SizeArray(mesh.MaterialGroups, mesh.MaterialGroupCount);
        }
        if (flags & MESH_SMOOTH_GROUPS) {
            SizeArray(mesh.SmoothGroups, mesh.FaceCount);
        }
        if (flags & MESH_PROC_DATA) {
            SizeArray(mesh.ProcData, mesh.ProcDataSize);
        }
        if (flags & MESH_VERTEX_FLAGS) {
            SizeArray(mesh.VertexFlags, mesh.VertexCount);
        }
    } catch (const std::bad_alloc&) {
        ShowError(const3ds::error3ds_no_mem);
    }
}

// Only the selected arrays are emptied and the count fields stay as they are, so a later
// AllocMeshArrays with the same bits rebuilds arrays of the old lengths.
void ReleaseMeshArrays(TMesh3DS& mesh, uint32_t flags) {
    if (flags & MESH_VERTICES) {
        mesh.Vertices = {};
    }
    if (flags & MESH_TEX_VERTICES) {
        mesh.TexVertices = {};
    }
    if (flags & MESH_FACES) {
        mesh.Faces = {};
    }
    if (flags & MESH_MATERIAL_GROUPS) {
        mesh.MaterialGroups = {}; // each group's name and face numbers go with it
    }
    if (flags & MESH_SMOOTH_GROUPS) {
        mesh.SmoothGroups = {};
    }
    if (flags & MESH_PROC_DATA) {
        mesh.ProcData = {};
    }
    if (flags & MESH_VERTEX_FLAGS) {
        mesh.VertexFlags = {};
    }
}

// The pointer is reset in place, so its slot stays in the list as null.
void ReleaseMesh(std::unique_ptr<TMesh3DS>& mesh) {
    mesh.reset();
}

} // namespace quorvane
