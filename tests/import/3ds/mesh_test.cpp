// Meshes: which named objects count, what a mesh takes from its N_TRI_OBJECT and from the
// NAMED_OBJECT beside it, material and smoothing groups, and the array routines.

#include "chunk_writer.h"
#include "import/3ds/file.h"
#include "reader_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace quorvane::test {
namespace {

using Body = std::function<void(ChunkWriter&)>;

// A model file whose MDATA holds what body writes.
ChunkWriter Model(const Body& body) {
    // Every chunk that body begins must also be closed inside body, so that the two Ends here
    // close MDATA and then M3DMAGIC.
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(MDATA);
    body(w);
    w.End().End();
    return w;
}

// A named object holding one N_TRI_OBJECT with what body writes.
Body TriObject(const std::string& name, const Body& body) {
    // The lambda captures name and body by value, because the returned Body is called after
    // TriObject has returned and references would then dangle.
    return [=](ChunkWriter& w) {
        w.Named(NAMED_OBJECT, name).Begin(N_TRI_OBJECT);
        body(w);
        w.End().End();
    };
}

// Three points and one face over them; a face entry is three corner indices followed by its flags
// word, here 7.
const Body kTriangle = [](ChunkWriter& w) {
    w.Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Faces({{0, 1, 2, 7}});
};

// Only named objects holding an N_TRI_OBJECT become meshes: Box and Sphere are counted, while
// Light and Camera are not.
TEST(Meshes, CountsOnlyObjectsWithATriangleMesh) {
    LoadedFile loaded(Model([](ChunkWriter& w) {
        TriObject("Box", kTriangle)(w);
        w.Named(NAMED_OBJECT, "Light").Begin(N_DIRECT_LIGHT).Zeros(12).End().End();
        // Sphere has a point array but no face array, and it is still counted as a mesh.
        TriObject("Sphere", [](ChunkWriter& w) { w.Points({{5, 5, 5}}); })(w);
        w.Named(NAMED_OBJECT, "Camera").Begin(N_CAMERA).Zeros(32).End().End();
    }));
    TObjectList& objects = loaded.file.Objects();
    ASSERT_EQ(objects.GetMeshCount(), 2);
    // Mesh 1 is read before mesh 0, so an index does not depend on the order of reads.
    EXPECT_EQ(objects.GetMesh(1)->Name, "Sphere");
    EXPECT_EQ(objects.GetMesh(1)->Vertices[0].Z, 5.0f);
    EXPECT_EQ(objects.GetMesh(0)->Name, "Box");
    // An index past the count of 2 raises a list error rather than returning null.
    EXPECT_EQ(ErrorOf([&] { objects.GetMesh(2); }), "EListError: List index (2) out of bounds");

    LoadedFile lights(Model([](ChunkWriter& w) {
        w.Named(NAMED_OBJECT, "Sun").Begin(N_DIRECT_LIGHT).Zeros(12).End().End();
    }));
    EXPECT_EQ(lights.file.Objects().GetMeshCount(), 0);
    // With no meshes in the file, index 0 gives null instead of the list error seen above.
    EXPECT_EQ(lights.file.Objects().GetMesh(0), nullptr);
}

TEST(Meshes, ReadsEveryPartOfTheTriangleMesh) {
    LoadedFile loaded(Model(TriObject("Part", [](ChunkWriter& w) {
        w.Points({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
        // POINT_FLAG_ARRAY: a count of 3 and then one flag word per point.
        w.Begin(POINT_FLAG_ARRAY).U16(3).U16(1).U16(2).U16(3).End();
        w.TexVerts({{0, 1}, {1, 0}}); // fewer than the points: its own count stays
        // Two faces with flags 3 and 4, and one material group "Red" that covers face 1 only.
        w.BeginFaces({{0, 1, 2, 3}, {2, 1, 0, 4}}).MatGroup("Red", {1}).End();
        // Twelve floats 0 to 11, so the last one read is MeshMatrix[11] == 11.
        w.Begin(MESH_MATRIX);
        for (int i = 0; i < 12; ++i) {
            w.F32(static_cast<float>(i));
        }
        w.End();
        w.Begin(MESH_COLOR).U8(9).End();
        w.Name(PROC_NAME, "twist");
        // ProcDataSize comes from the two raw bytes in the chunk; there is no count field.
        w.Begin(PROC_DATA).Raw({5, 6}).End();
        w.Leaf(0x4199); // unknown: passed over
    })));
    const TMesh3DS& m = *loaded.file.Objects().GetMesh(0);
    EXPECT_EQ(m.Name, "Part");
    ASSERT_EQ(m.VertexCount, 3);
    EXPECT_EQ(m.Vertices[2].Y, 8.0f);
    EXPECT_EQ(m.VertexFlagCount, 3);
    EXPECT_EQ(m.VertexFlags[2], 3);
    EXPECT_EQ(m.TexVertexCount, 2);
    EXPECT_EQ(m.TexVertices.size(), 2u);
    ASSERT_EQ(m.FaceCount, 2);
    EXPECT_EQ(m.Faces[1].V1, 2);
    EXPECT_EQ(m.Faces[1].Flag, 4);
    ASSERT_EQ(m.MaterialGroupCount, 1);
    EXPECT_EQ(m.MaterialGroups[0].MaterialName, "Red");
    EXPECT_EQ(m.MaterialGroups[0].FaceNumbers, std::vector<uint16_t>{1});
    EXPECT_EQ(m.MeshMatrix[11], 11.0f);
    EXPECT_EQ(m.MeshColor, 9);
    EXPECT_EQ(m.ProcName, "twist");
    EXPECT_EQ(m.ProcDataSize, 2u);
    EXPECT_EQ(m.ProcData, (std::vector<uint8_t>{5, 6}));
    // Without MESH_TEXTURE_INFO the mapping keeps its defaults.
    EXPECT_EQ(m.HasMapInfo, 0);
    // These are the defaults this test pins down for a mesh with no texture info.
    EXPECT_EQ(m.MapInfo.TileX, 1.0f);
    EXPECT_EQ(m.MapInfo.MapScale, 1.0f);
    EXPECT_EQ(m.MapInfo.MapMatrix[0], 1.0f);
    EXPECT_EQ(m.MapInfo.MapMatrix[4], 1.0f);
    EXPECT_EQ(m.MapInfo.MapMatrix[8], 0.0f);
    EXPECT_EQ(m.MapInfo.CylinderIconHeight, 1.0f);
    // The arrays moved out of the chunk records; the records are released again.
    EXPECT_EQ(FindChunk(&loaded.Root(), POINT_ARRAY)->Data, nullptr);
}

TEST(Meshes, TextureInfoAndBoxMap) {
    LoadedFile loaded(Model(TriObject("Mapped", [](ChunkWriter& w) {
        // Map type 3, then 21 floats with the values 10 to 30, read in order: TileX 10, TileY 11,
        // CenterX..Z 12..14, MapScale 15, MapMatrix[0..11] 16..27, PlanarIconWidth 28, then 29,
        // and CylinderIconHeight 30.
        w.Begin(MESH_TEXTURE_INFO).U16(3);
        for (int i = 0; i < 21; ++i) {
            w.F32(static_cast<float>(10 + i));
        }
        w.End();
        // One face whose array holds MSH_BOXMAP, which lists six names in order, so "U" lands in
        // BoxMapNames[5].
        w.BeginFaces({{0, 0, 0, 0}}).Begin(MSH_BOXMAP);
        for (const char* name : {"F", "B", "L", "R", "T", "U"}) {
            w.Str(name);
        }
        w.End().End();
    })));
    const TMesh3DS& m = *loaded.file.Objects().GetMesh(0);
    EXPECT_EQ(m.HasMapInfo, 1);
    EXPECT_EQ(m.MapInfo.MapType, 3);
    EXPECT_EQ(m.MapInfo.TileY, 11.0f);
    EXPECT_EQ(m.MapInfo.CenterZ, 14.0f);
    EXPECT_EQ(m.MapInfo.MapScale, 15.0f);
    EXPECT_EQ(m.MapInfo.MapMatrix[0], 16.0f);
    EXPECT_EQ(m.MapInfo.PlanarIconWidth, 28.0f);
    EXPECT_EQ(m.MapInfo.CylinderIconHeight, 30.0f);
    EXPECT_EQ(m.HasBoxMap, 1);
    EXPECT_EQ(m.BoxMapNames[5], "U");
}

TEST(Meshes, OnlyTheFirstTriangleMeshOfAnObjectIsRead) {
    LoadedFile loaded(Model([](ChunkWriter& w) {
        w.Named(NAMED_OBJECT, "Twice");
        w.Begin(N_TRI_OBJECT).Points({{1, 1, 1}}).End();
        w.Begin(N_TRI_OBJECT).Points({{2, 2, 2}, {3, 3, 3}}).End();
        w.End();
    }));
    ASSERT_EQ(loaded.file.Objects().GetMeshCount(), 1);
    const TMesh3DS& m = *loaded.file.Objects().GetMesh(0);
    // Only the first mesh is taken: one vertex at X == 1, with the second mesh's two vertices
    // ignored.
    EXPECT_EQ(m.VertexCount, 1);
    EXPECT_EQ(m.Vertices[0].X, 1.0f);
}

// A triangle mesh below a container of the named object, not directly under it.
TEST(Meshes, DeeperTriangleMeshCountsButRaisesWrongObject) {
    LoadedFile loaded(Model([](ChunkWriter& w) {
        TriObject("First", kTriangle)(w);
        // Here N_TRI_OBJECT sits inside XDATA_SECTION and not directly under the named object.
        // Counting finds it, but reading it raises wrong_object.
        w.Named(NAMED_OBJECT, "Deep").Begin(XDATA_SECTION).Begin(N_TRI_OBJECT);
        kTriangle(w);
        w.End().End().End();
    }));
    TObjectList& objects = loaded.file.Objects();
    ASSERT_EQ(objects.GetMeshCount(), 2);
    EXPECT_EQ(objects.GetMesh(0)->Name, "First");
    const std::string wrongObject = Reader3DSError(const3ds::error3ds_wrong_object);
    EXPECT_EQ(ErrorOf([&] { objects.GetMesh(1); }), wrongObject);

    // The read by index clears the caller's mesh first ...
    TMesh3DS mesh;
    // These stale values show whether the failed read cleared the mesh first.
    mesh.Name = "stale";
    mesh.VertexCount = 4;
    EXPECT_EQ(ErrorOf([&] { GetMeshByIndex(mesh, loaded.file, loaded.file.Database(), 1); }),
              wrongObject);
    EXPECT_EQ(mesh.Name, "");
    EXPECT_EQ(mesh.VertexCount, 0);
    // ... while ReadMeshChunk leaves it alone.
    mesh.Name = "untouched";
    // Entry 1 of the database's named-object list is the "Deep" object chunk, which is given
    // directly to ReadMeshChunk.
    TChunk3DS* deep = loaded.file.Database().NamedObjects->List[1].Chunk;
    EXPECT_EQ(ErrorOf([&] { ReadMeshChunk(mesh, loaded.file, *deep); }), wrongObject);
    EXPECT_EQ(mesh.Name, "untouched");
}

TEST(Meshes, ObjectFlagsComeFromBesideTheTriangleMesh) {
    LoadedFile loaded(Model([](ChunkWriter& w) {
        // OBJ_MATTE comes before the N_TRI_OBJECT and the other flags come after it. Flag chunks
        // on either side of the mesh chunk under the named object are read.
        w.Named(NAMED_OBJECT, "Outside").Leaf(OBJ_MATTE).Begin(N_TRI_OBJECT);
        kTriangle(w);
        w.End();
        for (uint16_t tag : {OBJ_HIDDEN, OBJ_VIS_LOFTER, OBJ_DOESNT_CAST, OBJ_FAST, OBJ_FROZEN,
                             OBJ_DONT_RCVSHADOW, OBJ_PROCEDURAL}) {
            w.Leaf(tag);
        }
        w.End();
        // The same flags placed inside N_TRI_OBJECT are not read as object flags, so Inside stays
        // 0.
        w.Named(NAMED_OBJECT, "Inside").Begin(N_TRI_OBJECT).Leaf(OBJ_HIDDEN).Leaf(OBJ_MATTE);
        kTriangle(w);
        w.End().End();
    }));
    const TMesh3DS& outside = *loaded.file.Objects().GetMesh(0);
    EXPECT_EQ(outside.Hidden, 1);
    EXPECT_EQ(outside.LofterVisible, 1);
    EXPECT_EQ(outside.CastsNoShadow, 1);
    EXPECT_EQ(outside.Matte, 1);
    EXPECT_EQ(outside.Fast, 1);
    EXPECT_EQ(outside.Frozen, 1);
    EXPECT_EQ(outside.ReceivesNoShadow, 1);
    EXPECT_EQ(outside.Procedural, 1);
    const TMesh3DS& inside = *loaded.file.Objects().GetMesh(1);
    EXPECT_EQ(inside.Hidden, 0);
    EXPECT_EQ(inside.Matte, 0);
}

TEST(Meshes, MaterialGroupsAcrossASmoothingGroup) {
    LoadedFile loaded(Model(TriObject("Grouped", [](ChunkWriter& w) {
        w.Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        // Three faces. The material groups come before and after a smoothing chunk in the face
        // array, and all of them are still collected in order.
        w.BeginFaces({{0, 1, 2, 0}, {0, 2, 1, 0}, {1, 2, 0, 0}});
        w.MatGroup("Red", {0});
        w.SmoothGroups({1, 2}); // fewer entries than faces
        w.MatGroup("Green", {1, 2});
        // A group with no faces still counts, with FaceCount 0 and an empty list.
        w.MatGroup("Empty", {});
        w.End();
    })));
    const TMesh3DS& m = *loaded.file.Objects().GetMesh(0);
    ASSERT_EQ(m.MaterialGroupCount, 3);
    ASSERT_EQ(m.MaterialGroups.size(), 3u);
    EXPECT_EQ(m.MaterialGroups[0].MaterialName, "Red");
    EXPECT_EQ(m.MaterialGroups[1].MaterialName, "Green");
    EXPECT_EQ(m.MaterialGroups[1].FaceCount, 2);
    EXPECT_EQ(m.MaterialGroups[1].FaceNumbers, (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(m.MaterialGroups[2].FaceCount, 0);
    EXPECT_TRUE(m.MaterialGroups[2].FaceNumbers.empty());
    // The smoothing groups keep the chunk's own number of entries.
    EXPECT_EQ(m.SmoothGroups, (std::vector<uint32_t>{1, 2}));
    // No MSH_BOXMAP chunk is present, so HasBoxMap stays 0.
    EXPECT_EQ(m.HasBoxMap, 0);
}

TEST(Meshes, FaceArrayWithoutSubChunks) {
    // A face array with nothing after its faces gives empty groups and smoothing.
    LoadedFile loaded(Model(TriObject("Plain", kTriangle)));
    const TMesh3DS& m = *loaded.file.Objects().GetMesh(0);
    EXPECT_EQ(m.FaceCount, 1);
    EXPECT_EQ(m.MaterialGroupCount, 0);
    EXPECT_TRUE(m.MaterialGroups.empty());
    EXPECT_TRUE(m.SmoothGroups.empty());
    EXPECT_EQ(m.HasBoxMap, 0);
}

TEST(Meshes, MoreMaterialGroupsThanTheCountHoldsAreInvalid) {
    LoadedFile loaded(Model(TriObject("Crowded", [](ChunkWriter& w) {
        // An empty face array followed by 65536 unnamed, empty groups. Reading the mesh raises
        // invalid_chunk rather than returning a mesh.
        w.BeginFaces({});
        for (int i = 0; i < 65536; ++i) {
            w.MatGroup("", {});
        }
        w.End();
    })));
    EXPECT_EQ(ErrorOf([&] { loaded.file.Objects().GetMesh(0); }),
              Reader3DSError(const3ds::error3ds_invalid_chunk));
}

TEST(Meshes, DatabaseChecksOfTheReadByIndex) {
    TMesh3DS mesh;
    TFile3DS empty;
    // A TFile3DS that was never loaded fails with invalid_database.
    EXPECT_EQ(ErrorOf([&] { GetMeshByIndex(mesh, empty, empty.Database(), 0); }),
              Reader3DSError(const3ds::error3ds_invalid_database));

    ChunkWriter library;
    // A material library (MLIBMAGIC) holds no meshes, so a mesh read fails with wrong_database.
    library.Begin(MLIBMAGIC).Begin(MAT_ENTRY).Name(MAT_NAME, "m").End().End();
    LoadedFile loaded(library);
    EXPECT_EQ(ErrorOf([&] { GetMeshByIndex(mesh, loaded.file, loaded.file.Database(), 0); }),
              Reader3DSError(const3ds::error3ds_wrong_database));

    LoadedFile model(Model(TriObject("Only", kTriangle)));
    // On a file with one mesh, the indices 1, 5 and -1 raise nothing; the mesh is only cleared and
    // left empty.
    for (int32_t index : {1, 5, -1}) {
        mesh.Name = "stale";
        GetMeshByIndex(mesh, model.file, model.file.Database(), index);
        EXPECT_EQ(mesh.Name, "") << index;
        EXPECT_TRUE(mesh.Vertices.empty());
    }
}

TEST(Meshes, TruncatedMeshDataRaisesStreamReadError) {
    ChunkWriter w = Model(TriObject("Cut", kTriangle));
    LoadedFile loaded(w);
    loaded.stream->SetSize(w.Bytes().size() - 3); // the file changes behind the reader
    // Loading succeeded, and the mesh bytes are read from the stream only now, so the shortened
    // stream shows up as kStreamReadError.
    EXPECT_EQ(ErrorOf([&] { loaded.file.Objects().GetMesh(0); }), kStreamReadError);
}

TEST(MeshArrays, InitAllocAndRelease) {
    TMesh3DS mesh;
    // Four vertices and two faces. The texture vertices and vertex flags are sized to the vertex
    // count, and the smoothing groups to the face count.
    InitMesh(mesh, 4, 2, MESH_TEX_VERTICES | MESH_VERTEX_FLAGS | MESH_SMOOTH_GROUPS);
    EXPECT_EQ(mesh.Vertices.size(), 4u);
    EXPECT_EQ(mesh.TexVertexCount, 4);
    EXPECT_EQ(mesh.TexVertices.size(), 4u);
    EXPECT_EQ(mesh.VertexFlagCount, 4);
    EXPECT_EQ(mesh.VertexFlags.size(), 4u);
    EXPECT_EQ(mesh.Faces.size(), 2u);
    EXPECT_EQ(mesh.SmoothGroups.size(), 2u);

    mesh.Vertices[1].X = 7;
    // AllocMeshArrays sizes Vertices to the current VertexCount: existing entries stay and new
    // ones are zero.
    mesh.VertexCount = 6;
    AllocMeshArrays(mesh, MESH_VERTICES);
    EXPECT_EQ(mesh.Vertices.size(), 6u);
    EXPECT_EQ(mesh.Vertices[1].X, 7.0f); // kept
    EXPECT_EQ(mesh.Vertices[5].X, 0.0f);
    // A count of 0 empties the array.
    mesh.FaceCount = 0;
    AllocMeshArrays(mesh, MESH_FACES);
    EXPECT_TRUE(mesh.Faces.empty());

    ReleaseMeshArrays(mesh, MESH_ALL_ARRAYS);
    EXPECT_TRUE(mesh.Vertices.empty() && mesh.TexVertices.empty() && mesh.VertexFlags.empty() &&
                mesh.SmoothGroups.empty());
    auto owned = std::make_unique<TMesh3DS>();
    // ReleaseMesh frees the mesh and sets the pointer to null. The second call, on a pointer that
    // is already null, must be accepted.
    ReleaseMesh(owned);
    EXPECT_EQ(owned, nullptr);
    ReleaseMesh(owned);
}

} // namespace
} // namespace quorvane::test
