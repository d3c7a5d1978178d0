// Importing MD3 models: node sizing, mesh placement, frame 0 only, normals, names, and what
// holds after an error.

#include "import/import_md3.h"
#include "import/md3/md3_writer.h"
#include "import/md3/normal.h"
#include "import/peak_memory.h"
#include "scene_fixture.h"

#include <array>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quorvane::test {
namespace {

void Import(ImportScene& s, const std::vector<uint8_t>& bytes) {
    ImportMD3Model("model.md3", s.bitmaps, *Md3Writer::StreamOf(bytes), s.node, nullptr);
}

void Import(ImportScene& s, Md3Writer& w) {
    Import(s, w.Bytes());
}

// Vertices (0, 0, 0), (640, 0, 0), (0, 320, 0) in file units and one triangle.
Md3Surface& AddTriangle(Md3Writer& w, const std::string& name = "tri") {
    Md3Surface& s = w.AddSurface(name);
    s.positions = {{0, 0, 0}, {640, 0, 0}, {0, 320, 0}};
    s.triangles = {{0, 1, 2}};
    return s;
}

TEST(ImportMD3, OneFlatSurfaceFillsTheNodeWithItsLargestSideOne) {
    ImportScene s;
    Md3Writer w;
    AddTriangle(w);
    Import(s, w);

    ExpectNear3(SizeOf(*s.node), {1, 0.5f, 0.001f});
    ASSERT_EQ(s.node->ChildrenCount(), 1);
    TdxMesh& mesh = s.Mesh(0);
    ExpectNear3(SizeOf(mesh), {1, 0.5f, 0.001f});
    ExpectNear3(PlaceOf(mesh), {0, 0, 0});
    const auto& v = mesh.Data().Vertices();
    ASSERT_EQ(v.size(), 3u);
    ExpectNear3(PositionOf(v[0]), {-0.5f, -0.5f, -0.5f});
    ExpectNear3(PositionOf(v[1]), {0.5f, -0.5f, -0.5f});
    ExpectNear3(PositionOf(v[2]), {-0.5f, 0.5f, -0.5f});
    EXPECT_EQ(mesh.Data().Indices(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.TagString(), "tri");
    EXPECT_EQ(mesh.Align(), dxScale);
    EXPECT_TRUE(mesh.Locked());
    EXPECT_FALSE(mesh.HitTest());
    EXPECT_EQ(mesh.Material().DiffuseColor(), 0xFF707070u);
    EXPECT_TRUE(mesh.Material().Bitmap().empty());
    EXPECT_EQ(mesh.Owner(), &s.form);
    s.ExpectFrameClosed();
}

TEST(ImportMD3, SurfacesArePlacedAroundTheModelCentre) {
    ImportScene s;
    Md3Writer w;
    Md3Surface& left = w.AddSurface("left");
    left.positions = {{0, 0, 0}, {64, 64, 64}, {0, 64, 0}};
    left.triangles = {{0, 1, 2}};
    Md3Surface& right = w.AddSurface("right");
    right.positions = {{192, 0, 0}, {256, 64, 64}, {192, 64, 0}};
    right.triangles = {{2, 1, 0}};
    Import(s, w);

    ExpectNear3(SizeOf(*s.node), {1, 0.25f, 0.25f});
    ASSERT_EQ(s.node->ChildrenCount(), 2);
    ExpectNear3(SizeOf(s.Mesh(0)), {0.25f, 0.25f, 0.25f});
    ExpectNear3(SizeOf(s.Mesh(1)), {0.25f, 0.25f, 0.25f});
    ExpectNear3(PlaceOf(s.Mesh(0)), {-0.375f, 0, 0});
    ExpectNear3(PlaceOf(s.Mesh(1)), {0.375f, 0, 0});
    EXPECT_EQ(s.Mesh(1).TagString(), "right");
    // Triangles keep the file's corner order.
    EXPECT_EQ(s.Mesh(1).Data().Indices(), (std::vector<uint32_t>{2, 1, 0}));

    // The meshes follow the node's size from now on.
    s.node->SetWidth(2);
    ExpectNear3(PlaceOf(s.Mesh(1)), {0.75f, 0, 0});
    EXPECT_NEAR(s.Mesh(1).Width(), 0.5f, kTolerance);
}

TEST(ImportMD3, DecodesPackedNormalsInStepsOf255ths) {
    struct Case {
        uint8_t b0, b1;
        std::array<float, 3> normal;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 1}},
        {0, 200, {0, 0, 1}},
        {64, 0, {0.999981f, 0, -0.006160f}},
        {128, 0, {-0.012320f, 0, -0.999924f}},
        {64, 64, {-0.006160f, 0.999962f, -0.006160f}},
        {255, 0, {0, 0, 1}}, // a full turn, like 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.b0) << ", " << int(c.b1));
        const TdxVector n = DecodeMD3Normal(c.b0, c.b1);
        ExpectNear3({n.x, n.y, n.z}, c.normal, 2e-6f);
    }
}

// The import decodes every pair of normal bytes to exactly what DecodeMD3Normal gives.
TEST(ImportMD3, EveryPackedNormalImportsAsDecoded) {
    ImportScene s;
    Md3Writer w;
    Md3Surface& all = w.AddSurface("all");
    for (int i = 0; i < 65536; ++i) {
        all.positions.push_back({static_cast<int16_t>(i % 256), static_cast<int16_t>(i / 256), 0});
        all.normals.push_back({static_cast<uint8_t>(i % 256), static_cast<uint8_t>(i / 256)});
    }
    Import(s, w);
    const auto& vertices = s.Mesh(0).Data().Vertices();
    ASSERT_EQ(vertices.size(), 65536u);
    int mismatches = 0;
    for (int i = 0; i < 65536; ++i) {
        const TdxVector n =
            DecodeMD3Normal(static_cast<uint8_t>(i % 256), static_cast<uint8_t>(i / 256));
        const TdxTexVertexNormal& v = vertices[static_cast<size_t>(i)];
        mismatches += v.nx != n.x || v.ny != n.y || v.nz != n.z;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ImportMD3, VerticesTakeDecodedNormalsAndTextureCoordinatesAsStored) {
    ImportScene s;
    Md3Writer w;
    Md3Surface& tri = AddTriangle(w);
    tri.positions.push_back({64, 64, 64}); // named by no triangle
    tri.normals = {{64, 0}, {128, 0}, {64, 64}, {0, 0}};
    tri.texCoords = {{0.25f, 0.75f}, {1, 0}, {-2, 3}, {0.5f, 0.5f}};
    Import(s, w);

    const auto& v = s.Mesh(0).Data().Vertices();
    ASSERT_EQ(v.size(), 4u);
    ExpectNear3(NormalOf(v[0]), {0.999981f, 0, -0.006160f});
    ExpectNear3(NormalOf(v[2]), {-0.006160f, 0.999962f, -0.006160f});
    EXPECT_EQ(v[0].tu, 0.25f);
    EXPECT_EQ(v[0].tv, 0.75f);
    EXPECT_EQ(v[2].tu, -2.0f);
    EXPECT_EQ(v[2].tv, 3.0f);
    // The vertex that no triangle names has a normal but no texture coordinates.
    ExpectNear3(NormalOf(v[3]), {0, 0, 1});
    EXPECT_EQ(v[3].tu, 0.0f);
    EXPECT_EQ(v[3].tv, 0.0f);
}

TEST(ImportMD3, OnlyTheFirstFrameCounts) {
    ImportScene one;
    Md3Writer single;
    AddTriangle(single);
    Import(one, single);

    ImportScene many;
    Md3Writer animated;
    Md3Surface& s = AddTriangle(animated);
    s.frames = 3;
    s.positions.insert(s.positions.end(), {{-32000, 5, 9},
                                           {32000, -7, 1000},
                                           {3, 3, -30000},
                                           {100, 100, 100},
                                           {-100, 0, 7},
                                           {1, 2, 3}});
    animated.frames = 3;
    Import(many, animated);

    ExpectNear3(SizeOf(*many.node), SizeOf(*one.node));
    ASSERT_EQ(many.node->ChildrenCount(), 1);
    ExpectNear3(SizeOf(many.Mesh(0)), SizeOf(one.Mesh(0)));
    const auto& a = many.Mesh(0).Data().Vertices();
    const auto& b = one.Mesh(0).Data().Vertices();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ExpectNear3(PositionOf(a[i]), PositionOf(b[i]));
    }
}

TEST(ImportMD3, MeshIsNamedByTheSurfaceNameUpToItsFirstNul) {
    const struct {
        std::string stored;
        std::string shown;
    } cases[] = {
        {"flag01", "flag01"},
        {std::string("ab\0cd", 5), "ab"},
        {std::string(64, 'x'), std::string(64, 'x')},
        {"", ""},
    };
    for (const auto& c : cases) {
        ImportScene s;
        Md3Writer w;
        AddTriangle(w, c.stored);
        Import(s, w);
        EXPECT_EQ(s.Mesh(0).TagString(), c.shown);
    }
}

TEST(ImportMD3, ReplacesThePreviousModelAndTextures) {
    ImportScene s;
    (new TdxMesh(&s.form))->SetParent(s.node);
    s.bitmaps->Bitmaps().Add().SetName("old");
    Md3Writer w;
    AddTriangle(w);
    Import(s, w);
    EXPECT_EQ(s.node->ChildrenCount(), 1);
    EXPECT_EQ(s.bitmaps->Bitmaps().Count(), 0);
}

TEST(ImportMD3, FileWithoutSurfacesLeavesAnEmptyUnitNode) {
    ImportScene s;
    s.node->SetWidth(2);
    s.node->SetDepth(3);
    (new TdxMesh(&s.form))->SetParent(s.node);
    s.bitmaps->Bitmaps().Add().SetName("old");
    Md3Writer w;
    w.frames = 2;
    w.tags = 3;
    Import(s, w);
    EXPECT_EQ(s.node->ChildrenCount(), 0);
    ExpectNear3(SizeOf(*s.node), {1, 1, 1});
    EXPECT_EQ(s.bitmaps->Bitmaps().Count(), 0);
    s.ExpectFrameClosed();
}

TEST(ImportMD3, SurfacesWithoutVerticesMakeEmptyMeshes) {
    ImportScene s;
    Md3Writer w;
    w.AddSurface("a");
    w.AddSurface("b");
    Import(s, w);
    ASSERT_EQ(s.node->ChildrenCount(), 2);
    EXPECT_TRUE(s.Mesh(1).Data().Vertices().empty());
    EXPECT_TRUE(s.Mesh(1).Data().Indices().empty());
    ExpectNear3(SizeOf(*s.node), {1, 1, 1});
}

// Surfaces whose vertices share one coordinate on an axis still make finite geometry.
TEST(ImportMD3, FlatAxesGiveNoNaN) {
    ImportScene s;
    Md3Writer w;
    Md3Surface& line = w.AddSurface("line");
    line.positions = {{0, 5, 5}, {640, 5, 5}, {320, 5, 5}};
    line.triangles = {{0, 1, 2}};
    Import(s, w);
    for (const TdxTexVertexNormal& v : s.Mesh(0).Data().Vertices()) {
        EXPECT_GE(v.x, -0.5f);
        EXPECT_LE(v.x, 0.5f);
        EXPECT_NEAR(v.y, -0.5f, kTolerance);
        EXPECT_NEAR(v.z, -0.5f, kTolerance);
    }
    for (float size : SizeOf(s.Mesh(0))) {
        EXPECT_TRUE(std::isfinite(size));
    }
}

// A surface whose frame count is 0 holds no vertex records: its vertices read as zero.
TEST(ImportMD3, SurfaceWithoutFramesGivesZeroVertices) {
    ImportScene s;
    Md3Writer w;
    AddTriangle(w);
    std::vector<uint8_t> bytes = w.Bytes();
    Md3Writer::Patch(bytes, w.SurfaceStart(0) + kSurfNumFrames, 0);
    Import(s, bytes);
    const auto& v = s.Mesh(0).Data().Vertices();
    ASSERT_EQ(v.size(), 3u);
    ExpectNear3(PositionOf(v[2]), {-0.5f, -0.5f, -0.5f});
    ExpectNear3(NormalOf(v[2]), {0, 0, 1});
}

TEST(ImportMD3, StoresIndicesBeyond16BitsWhole) {
    ImportScene s;
    Md3Writer w;
    Md3Surface& big = w.AddSurface("big");
    for (int i = 0; i < 70000; ++i) {
        big.positions.push_back(
            {static_cast<int16_t>(i % 1000), static_cast<int16_t>(i / 1000), 0});
    }
    big.triangles = {{0, 69999, 65536}};
    Import(s, w);
    EXPECT_EQ(s.Mesh(0).Data().Indices(), (std::vector<uint32_t>{0, 69999, 65536}));
}

TEST(ImportMD3, ErrorsLeaveTheFrameClosedAndEarlierMeshesInPlace) {
    const std::string badIndex = "Invalid MD3 file: a triangle names a vertex that does not exist.";
    struct Case {
        std::string name;
        std::array<int32_t, 3> triangle; // the second surface's, over its three vertices
        size_t field;                    // a header field to patch, or 0
        int32_t value;
        std::string error;
        int meshes;
    };
    std::vector<Case> cases = {
        {"negative surface count", {0, 1, 2}, kMd3NumSurfaces, -1, "Range check error", 0},
    };
    // Each corner naming a vertex that is not there: the vertex count, below zero, far beyond.
    const char* const corners[] = {"first", "second", "third"};
    for (size_t corner = 0; corner < 3; ++corner) {
        for (const int32_t index : {3, -1, 1 << 30}) {
            std::array<int32_t, 3> triangle = {0, 1, 2};
            triangle[corner] = index;
            cases.push_back(
                {std::string(corners[corner]) + " corner naming vertex " + std::to_string(index),
                 triangle, 0, 0, badIndex, 1});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportScene s;
        (new TdxMesh(&s.form))->SetParent(s.node);
        Md3Writer w;
        AddTriangle(w, "good");
        AddTriangle(w, "bad").triangles = {c.triangle};
        std::vector<uint8_t> bytes = w.Bytes();
        if (c.field) {
            Md3Writer::Patch(bytes, c.field, c.value);
        }
        EXPECT_EQ(MessageOf([&] { Import(s, bytes); }), c.error);
        ASSERT_EQ(s.node->ChildrenCount(), c.meshes);
        if (c.meshes > 0) {
            EXPECT_EQ(s.Mesh(0).TagString(), "good");
            ExpectNear3(SizeOf(*s.node), {1, 0.5f, 0.001f}); // pass 1 was reached
        }
        s.ExpectFrameClosed();
    }
}

// A surface's records may lie anywhere outside the other surfaces: what lies outside the file
// reads as zero, and what the triangles read elsewhere is checked as any triangle is. The next
// surface may not start before the end of this one's header.
TEST(ImportMD3, SurfaceOffsetsAnywhereReadWhatLiesThere) {
    const std::string badIndex = "Invalid MD3 file: a triangle names a vertex that does not exist.";
    struct Case {
        const char* name;
        size_t surface; // whose field is patched
        size_t field;
        int32_t value;
        std::string error;
        // The second mesh's indices and its first texture coordinate, when the import succeeds.
        std::vector<uint32_t> indices;
        float s;
        // The meshes made before the error, when it fails: the reader refuses a file whose
        // surfaces do not follow one another before any mesh is made.
        int meshesBeforeError = 1;
    };
    const Case cases[] = {
        {"triangles beyond the end of the file",
         1,
         kSurfOfsTriangles,
         1 << 20,
         "",
         {0, 0, 0},
         0.5f},
        {"triangles before the start of the file",
         1,
         kSurfOfsTriangles,
         -100000,
         "",
         {0, 0, 0},
         0.5f},
        {"triangles in the surface's own header", 1, kSurfOfsTriangles, 0, badIndex, {}, 0},
        {"texture coordinates beyond the end of the file",
         1,
         kSurfOfsST,
         1 << 20,
         "",
         {0, 1, 2},
         0},
        {"vertices before the start of the file",
         1,
         kSurfOfsXYZNormal,
         -100000,
         "",
         {0, 1, 2},
         0.5f},
        {"the next surface before the start of the file",
         0,
         kSurfOfsEnd,
         -100000,
         "Invalid MD3 file: surface 2 starts 100000 bytes before surface 1, not after its 108-byte "
         "header.",
         {},
         0,
         0},
        {"the next surface beyond the end of the file", 0, kSurfOfsEnd, 1 << 20, "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Md3Writer w;
        AddTriangle(w, "first").texCoords = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
        AddTriangle(w, "second").texCoords = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
        std::vector<uint8_t> bytes = w.Bytes();
        Md3Writer::Patch(bytes, w.SurfaceStart(c.surface) + c.field, c.value);
        ImportScene s;
        EXPECT_EQ(MessageOf([&] { Import(s, bytes); }), c.error);
        s.ExpectFrameClosed();
        if (!c.error.empty()) {
            EXPECT_EQ(s.node->ChildrenCount(), c.meshesBeforeError);
            continue;
        }
        ASSERT_EQ(s.node->ChildrenCount(), 2);
        const TdxMeshData& second = s.Mesh(1).Data();
        EXPECT_EQ(second.Indices(), c.indices);
        if (!second.Vertices().empty()) {
            EXPECT_EQ(second.Vertices()[0].tu, c.s);
        }
    }
}

// A stream that does not begin with "IDP3" is refused before anything else is read from it,
// after the import's opening steps: the old meshes and textures are gone, the node is shown.
TEST(ImportMD3, FilesThatAreNotMD3AreRefused) {
    const std::string notMD3 = "Invalid MD3 file: it does not begin with the identifier \"IDP3\".";
    Md3Writer w;
    AddTriangle(w);
    std::vector<uint8_t> otherIdent = w.Bytes();
    otherIdent[3] = '4';
    std::vector<uint8_t> noise(2000);
    std::mt19937 random(7);
    for (uint8_t& byte : noise) {
        byte = static_cast<uint8_t>(random());
    }
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"the identifier cut short", {'I', 'D', 'P'}},
        {"image file", png},
        {"random bytes", noise},
        {"another identifier", otherIdent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportScene s;
        (new TdxMesh(&s.form))->SetParent(s.node);
        s.bitmaps->Bitmaps().Add().SetName("old");
        EXPECT_EQ(MessageOf([&] { Import(s, c.bytes); }), notMD3);
        EXPECT_EQ(s.node->ChildrenCount(), 0);
        EXPECT_EQ(s.bitmaps->Bitmaps().Count(), 0);
        s.ExpectFrameClosed();
    }
}

// What the meshes would hold in all is checked before any mesh is made.
TEST(ImportMD3, RefusesMeshesBeyondTheImportsLimits) {
    struct Case {
        const char* name;
        size_t field;
        int32_t value; // for both surfaces
        std::string error;
    };
    const Case cases[] = {
        {"vertices", kSurfNumVerts, 524'289,
         "Invalid MD3 file: its surfaces have more than 1048576 vertices in all."},
        {"triangles", kSurfNumTriangles, 524'289,
         "Invalid MD3 file: its surfaces have more than 1048576 triangles in all."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportScene s;
        Md3Writer w;
        AddTriangle(w, "a");
        AddTriangle(w, "b");
        std::vector<uint8_t> bytes = w.Bytes();
        for (size_t i = 0; i < 2; ++i) {
            Md3Writer::Patch(bytes, w.SurfaceStart(i) + c.field, c.value);
        }
        EXPECT_EQ(MessageOf([&] { Import(s, bytes); }), c.error);
        EXPECT_EQ(s.node->ChildrenCount(), 0);
        s.ExpectFrameClosed();
    }
}

// Three surfaces each claim 4,096 vertices in 8,192 frames (768 MiB of vertex records) and hold
// one triangle and three vertices: the import reads the file as it stands, with zeros where the
// counts ask for more, and its memory follows the 668 bytes of the file, not the counts.
TEST(ImportMD3, CountsThatClaimMuchCostWhatTheFileHolds) {
    const std::vector<uint8_t> bytes = OverclaimingMd3();
    ASSERT_EQ(bytes.size(), 668u);
    ImportScene s;
    Import(s, bytes);
    ASSERT_EQ(s.node->ChildrenCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TdxMeshData& data = s.Mesh(i).Data();
        ASSERT_EQ(data.Vertices().size(), 4096u);
        EXPECT_EQ(data.Indices(), (std::vector<uint32_t>{0, 1, 2}));
        EXPECT_EQ(s.Mesh(i).TagString(), "claim" + std::to_string(i));
    }
    // Past the end of the file the vertices are zero: the last one lies at the origin, the low
    // corner of its mesh.
    ExpectNear3(PositionOf(s.Mesh(2).Data().Vertices()[4095]), {-0.5f, -0.5f, -0.5f});

    const long growth = PeakGrowthKiB([&] {
        ImportScene child;
        Import(child, bytes);
    });
    ASSERT_GE(growth, 0) << "the child process did not report";
    EXPECT_LT(growth, 64 * 1024) << "KiB";
}

} // namespace
} // namespace quorvane::test
