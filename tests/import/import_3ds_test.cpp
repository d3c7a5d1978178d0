// Importing 3DS models: vertex splitting by smoothing groups, texture coordinates, boxes and
// placement, materials and textures, the model node's size, and what holds after an error.

#include "bounded_wait.h"
#include "import/3ds/errors.h"
#include "import/3ds/model_3ds.h"
#include "import/import_3ds.h"
#include "scene_fixture.h"
#include "temp_folder.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

const std::string kInvalidChunk = const3ds::error3ds_invalid_chunk;

void Import(ImportScene& s, const ChunkWriter& w, const std::string& fileName = "model.3ds",
            TdxObject* extra = nullptr) {
    Import3DSModel(fileName, s.bitmaps, *w.Stream(), s.node, extra);
}

// Two triangles over A, B, C, D: the first (A, B, C), the second (A, C, D) with twice the
// area, so that every normal tells which faces were added into it.
MeshDescription Quad(std::optional<std::vector<uint32_t>> smoothing) {
    MeshDescription m;
    m.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 2, 0}};
    m.faces = {{0, 1, 2, 0}, {0, 2, 3, 0}};
    m.smoothing = std::move(smoothing);
    return m;
}

TEST(Import3DS, SplitsVerticesBySmoothingGroups) {
    enum { A, B, C, D };
    // The points in the unit cube: the quad spans X 0..1, Y 0..2 and is flat in Z.
    const std::array<float, 3> at[] = {
        {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0.5f, -0.5f}};
    struct Case {
        const char* name;
        std::optional<std::vector<uint32_t>> masks;
        std::vector<int> vertices; // which point each vertex stands at
        std::vector<float> normalZ;
        std::vector<uint32_t> indices;
    };
    const Case flat{"", {}, {A, B, C, D, A, C}, {1, 1, 1, 2, 2, 2}, {0, 2, 1, 4, 3, 5}};
    const Case shared{"", {}, {A, B, C, D}, {3, 1, 3, 2}, {0, 2, 1, 0, 3, 2}};
    auto with = [](Case c, const char* name, std::vector<uint32_t> masks) {
        c.name = name;
        c.masks = std::move(masks);
        return c;
    };
    const Case cases[] = {
        with(flat, "no smoothing groups", {}),
        with(shared, "masks 1 and 1", std::vector<uint32_t>{1, 1}),
        with(shared, "masks 3 and 1 share their lowest bit", std::vector<uint32_t>{3, 1}),
        with(flat, "masks 1 and 2", std::vector<uint32_t>{1, 2}),
        with(flat, "masks 3 and 2", std::vector<uint32_t>{3, 2}),
        with(flat, "masks 0 and 0", std::vector<uint32_t>{0, 0}),
        with(flat, "one mask for two faces", std::vector<uint32_t>{1}),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportScene s;
        Import(s,
               Model3DS({Quad(c.masks.has_value() && c.masks->empty() ? std::nullopt : c.masks)}));
        ASSERT_EQ(s.node->ChildrenCount(), 1);
        const TdxMeshData& data = s.Mesh(0).Data();
        EXPECT_EQ(data.Indices(), c.indices);
        ASSERT_EQ(data.Vertices().size(), c.vertices.size());
        for (size_t i = 0; i < c.vertices.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectNear3(PositionOf(data.Vertices()[i]), at[c.vertices[i]]);
            ExpectNear3(NormalOf(data.Vertices()[i]), {0, 0, c.normalZ[i]});
        }
    }
}

// Seen from where its normals point, a stored triangle runs clockwise.
TEST(Import3DS, StoredTrianglesRunClockwiseSeenFromTheirNormal) {
    MeshDescription m;
    m.points = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 1, 1}};
    m.faces = {{0, 1, 2, 0}, {1, 3, 2, 0}};
    ImportScene s;
    Import(s, Model3DS({m}));
    const auto& v = s.Mesh(0).Data().Vertices();
    const auto& idx = s.Mesh(0).Data().Indices();
    for (size_t t = 0; t < idx.size(); t += 3) {
        const TdxTexVertexNormal &p0 = v[idx[t]], &p1 = v[idx[t + 1]], &p2 = v[idx[t + 2]];
        const TdxVector n = dxVectorCross({p1.x - p0.x, p1.y - p0.y, p1.z - p0.z},
                                          {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z});
        // Counter-clockwise (right-handed) turns would point along the normal.
        EXPECT_LT(dxVectorDot(n, {p0.nx, p0.ny, p0.nz}), 0) << "triangle " << t / 3;
    }
}

TEST(Import3DS, TextureCoordinatesTurnTheVerticalAxisOver) {
    MeshDescription m;
    m.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {5, 5, 5}};
    m.faces = {{0, 1, 2, 0}};
    m.uvs = {{0.25f, 0.75f}, {1, 0}, {0, 1}}; // one fewer than the vertices
    ImportScene s;
    Import(s, Model3DS({m}));
    const auto& v = s.Mesh(0).Data().Vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].tu, 0.25f);
    EXPECT_FLOAT_EQ(v[0].tv, 0.25f);
    EXPECT_FLOAT_EQ(v[1].tv, 1.0f);
    EXPECT_FLOAT_EQ(v[2].tv, 0.0f);
    // The vertex without a texture vertex, which no face uses either, is all zero but for
    // its position; it still counts for the mesh box.
    EXPECT_EQ(v[3].tu, 0.0f);
    EXPECT_EQ(v[3].tv, 0.0f);
    ExpectNear3(NormalOf(v[3]), {0, 0, 0});
    ExpectNear3(PositionOf(v[3]), {0.5f, 0.5f, 0.5f});

    m.uvs.clear();
    ImportScene plain;
    Import(plain, Model3DS({m}));
    EXPECT_EQ(plain.Mesh(0).Data().Vertices()[0].tv, 0.0f);
}

TEST(Import3DS, FlatMeshGetsADepthOfOneHundredthTimesTheScale) {
    MeshDescription m;
    m.points = {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}};
    m.faces = {{0, 1, 2, 0}};
    ImportScene s;
    Import(s, Model3DS({m}));
    TdxMesh& mesh = s.Mesh(0);
    ExpectNear3(SizeOf(mesh), {1, 0.5f, 0.001f});
    ExpectNear3(PlaceOf(mesh), {0, 0, 0});
    for (const TdxTexVertexNormal& v : mesh.Data().Vertices()) {
        EXPECT_NEAR(v.z, -0.5f, kTolerance);
    }
    EXPECT_EQ(mesh.TagString(), "mesh");
    EXPECT_EQ(mesh.Align(), dxScale);
    EXPECT_TRUE(mesh.Locked());
    EXPECT_FALSE(mesh.HitTest());
    EXPECT_EQ(mesh.Owner(), &s.form);
    EXPECT_EQ(mesh.Material().DiffuseColor(), 0xFF707070u);
    ExpectNear3(SizeOf(*s.node), {1, 1, 1});
    s.ExpectFrameClosed();
}

TEST(Import3DS, MeshesArePlacedAroundTheModelCentre) {
    ImportScene s;
    Import(s, Model3DS({BoxTriangle("left", {0, 0, 0}, {1, 1, 1}),
                        BoxTriangle("right", {3, 0, 0}, {4, 1, 1})}));
    ASSERT_EQ(s.node->ChildrenCount(), 2);
    EXPECT_EQ(s.Mesh(0).TagString(), "left");
    EXPECT_EQ(s.Mesh(1).TagString(), "right");
    ExpectNear3(SizeOf(s.Mesh(0)), {0.25f, 0.25f, 0.25f});
    ExpectNear3(SizeOf(s.Mesh(1)), {0.25f, 0.25f, 0.25f});
    ExpectNear3(PlaceOf(s.Mesh(0)), {-0.375f, 0, 0});
    ExpectNear3(PlaceOf(s.Mesh(1)), {0.375f, 0, 0});
}

TEST(Import3DS, SkipsHiddenMeshesAndMeshesUnderThreeVertices) {
    MeshDescription hidden = BoxTriangle("hidden", {-100, -100, -100}, {100, 100, 100});
    hidden.hidden = true;
    MeshDescription two;
    two.name = "two";
    two.points = {{50, 50, 50}, {-50, -50, -50}};
    MeshDescription none;
    none.name = "none";
    MeshDescription noFaces;
    noFaces.name = "no faces";
    noFaces.points = {{3, 0, 0}, {4, 1, 1}, {3, 1, 0}};
    ImportScene s;
    Import(s, Model3DS({hidden, BoxTriangle("box", {0, 0, 0}, {1, 1, 1}), two, none, noFaces}));
    ASSERT_EQ(s.node->ChildrenCount(), 2);
    EXPECT_EQ(s.Mesh(0).TagString(), "box");
    EXPECT_EQ(s.Mesh(1).TagString(), "no faces");
    EXPECT_TRUE(s.Mesh(1).Data().Indices().empty());
    EXPECT_EQ(s.Mesh(1).Data().Vertices().size(), 3u);
    // Only the two imported meshes count for the model box: X 0..4.
    ExpectNear3(PlaceOf(s.Mesh(0)), {-0.375f, 0, 0});
    ExpectNear3(PlaceOf(s.Mesh(1)), {0.375f, 0, 0});
}

TEST(Import3DS, TakesTheDiffuseColourOfTheFirstGroupsMaterial) {
    struct Case {
        const char* name;
        std::array<float, 3> diffuse;
        std::string group; // the material name the mesh's group names
        uint32_t colour;
    };
    const Case cases[] = {
        {"halves truncate", {1.0f, 0.5f, 0.0f}, "Paint", 0xFFFF7F00},
        {"fractions", {0.2f, 0.4f, 0.6f}, "Paint", 0xFF336699},
        {"name in another case", {0.2f, 0.4f, 0.6f}, "pAINT", 0xFF336699},
        {"bytes keep their low eight bits", {-0.5f, 2.0f, 1.004f}, "Paint", 0xFF81FE00},
        {"missing material", {1, 1, 1}, "Other", 0xFF707070},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshDescription m = BoxTriangle("m", {0, 0, 0}, {1, 1, 1});
        m.material = c.group;
        ImportScene s;
        Import(s, Model3DS({m}, {{"Dull", {0, 0, 0}, ""}, {"Paint", c.diffuse, ""}}));
        EXPECT_EQ(s.Mesh(0).Material().DiffuseColor(), c.colour);
        EXPECT_TRUE(s.Mesh(0).Material().Bitmap().empty());
        EXPECT_EQ(s.bitmaps->Bitmaps().Count(), 0);
    }
}

TEST(Import3DS, RenormalisesTheNodeSoThatItsLargestSideIsOne) {
    ImportScene s;
    s.node->SetWidth(2);
    const ChunkWriter model = Model3DS(
        {BoxTriangle("left", {0, 0, 0}, {1, 1, 1}), BoxTriangle("right", {3, 0, 0}, {4, 1, 1})});
    Import(s, model);
    ExpectNear3(SizeOf(*s.node), {1, 0.5f, 0.5f});
    ExpectNear3(SizeOf(s.Mesh(1)), {0.125f, 0.125f, 0.125f});
    ExpectNear3(PlaceOf(s.Mesh(1)), {0.1875f, 0, 0});

    Import(s, model); // now at 1, 0.5, 0.5: unchanged
    ExpectNear3(SizeOf(*s.node), {1, 0.5f, 0.5f});
}

TEST(Import3DS, ExtraReceivesACopyOfTheModelNode) {
    ImportScene s;
    TdxDummy* extra = new TdxDummy(&s.form);
    Import(s,
           Model3DS({BoxTriangle("left", {0, 0, 0}, {1, 1, 1}),
                     BoxTriangle("right", {3, 0, 0}, {4, 1, 1})}),
           "model.3ds", extra);
    ASSERT_EQ(extra->ChildrenCount(), 2);
    auto* copy = dynamic_cast<TdxMesh*>(extra->Children(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->TagString(), "right");
    EXPECT_EQ(copy->Data().Vertices().size(), s.Mesh(1).Data().Vertices().size());
    ExpectNear3(PlaceOf(*copy), {0.375f, 0, 0});
}

TEST(Import3DS, ModelWithoutUsableMeshesLeavesAnEmptyNode) {
    MeshDescription hidden = BoxTriangle("hidden", {0, 0, 0}, {1, 1, 1});
    hidden.hidden = true;
    const ChunkWriter files[] = {Model3DS({}), Model3DS({hidden})};
    for (const ChunkWriter& file : files) {
        ImportScene s;
        (new TdxMesh(&s.form))->SetParent(s.node);
        s.bitmaps->Bitmaps().Add().SetName("old");
        Import(s, file);
        EXPECT_EQ(s.node->ChildrenCount(), 0);
        EXPECT_EQ(s.bitmaps->Bitmaps().Count(), 0);
        ExpectNear3(SizeOf(*s.node), {1, 1, 1});
        s.ExpectFrameClosed();
    }
}

// A file whose top chunk is not a model is refused by name, after the import's opening steps:
// the old meshes and textures are gone and the node is shown again. A project file (CMAGIC)
// holds a model like M3DMAGIC does.
TEST(Import3DS, FilesThatHoldNoModelAreRefused) {
    ChunkWriter png;
    png.Raw({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I',  'H',  'D',  'R', 0,
             0,    0,   1,   0,   0,    0,    1,    8,    6, 0, 0, 0,  0x1F, 0x15, 0xC4, 0x89});
    ChunkWriter library;
    library.Begin(MLIBMAGIC);
    WriteMaterial(library, {"Skin", {0.2f, 0.4f, 0.6f}, ""});
    library.End();
    ChunkWriter noise;
    std::mt19937 random(12);
    for (int i = 0; i < 300; ++i) {
        noise.U8(static_cast<uint8_t>(random()));
    }
    ChunkWriter project;
    project.Begin(CMAGIC).Begin(MDATA);
    WriteMesh(project, BoxTriangle("box", {0, 0, 0}, {1, 1, 1}));
    project.End().End();
    struct Case {
        const char* name;
        const ChunkWriter& file;
        std::string error;
    };
    const std::string notAModel = "Invalid 3DS file: it does not begin with a model chunk.";
    const Case cases[] = {
        {"image file", png, notAModel},
        {"material library", library, notAModel},
        {"random bytes", noise, notAModel},
        {"project file", project, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportScene s;
        (new TdxMesh(&s.form))->SetParent(s.node);
        s.bitmaps->Bitmaps().Add().SetName("old");
        try {
            Import(s, c.file);
            EXPECT_EQ(c.error, "");
            EXPECT_EQ(s.node->ChildrenCount(), 1);
        } catch (const E3DSError& e) {
            EXPECT_EQ(e.Message(), c.error);
            EXPECT_EQ(s.node->ChildrenCount(), 0);
        }
        EXPECT_EQ(s.bitmaps->Bitmaps().Count(), 0);
        s.ExpectFrameClosed();
    }
}

// A mesh whose points share one X or one Y still gets finite geometry and sizes.
TEST(Import3DS, FlatXOrYGivesNoNaN) {
    for (int axis = 0; axis < 2; ++axis) {
        MeshDescription m;
        m.points = {{0, 0, 0}, {0, 1, 1}, {0, 2, 0}};
        if (axis == 1) {
            m.points = {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}};
        }
        m.faces = {{0, 1, 2, 0}};
        ImportScene s;
        Import(s, Model3DS({m}));
        for (const TdxTexVertexNormal& v : s.Mesh(0).Data().Vertices()) {
            EXPECT_NEAR(axis == 0 ? v.x : v.y, -0.5f, kTolerance);
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        }
        for (float size : SizeOf(s.Mesh(0))) {
            EXPECT_TRUE(std::isfinite(size));
        }
    }
}

// Boxes start empty rather than at +-65535, so far-off models keep their proportions.
TEST(Import3DS, ModelsFarFromTheOriginKeepTheirShape) {
    ImportScene s;
    Import(s, Model3DS({BoxTriangle("far", {70000, -90000, 80000}, {70010, -89995, 80001})}));
    ExpectNear3(SizeOf(s.Mesh(0)), {1, 0.5f, 0.1f}, 1e-3f);
    ExpectNear3(PlaceOf(s.Mesh(0)), {0, 0, 0}, 1e-3f);
    for (const TdxTexVertexNormal& v : s.Mesh(0).Data().Vertices()) {
        for (float c : PositionOf(v)) {
            EXPECT_LE(std::fabs(c), 0.5f + 1e-3f);
        }
    }
}

// Vertex splitting can go past 65,536 vertices; the indices are 32-bit.
TEST(Import3DS, IndicesGoBeyond16Bits) {
    MeshDescription m;
    m.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}};
    m.faces.assign(30000, {0, 1, 2, 0});
    ImportScene s;
    Import(s, Model3DS({m}));
    const TdxMeshData& data = s.Mesh(0).Data();
    EXPECT_EQ(data.Vertices().size(), 90000u);
    EXPECT_EQ(std::vector<uint32_t>(data.Indices().end() - 3, data.Indices().end()),
              (std::vector<uint32_t>{89997, 89999, 89998}));
}

TEST(Import3DS, ErrorsLeaveTheFrameClosedAndEarlierMeshesInPlace) {
    const MeshDescription good = BoxTriangle("good", {0, 0, 0}, {1, 1, 1});
    MeshDescription badColour = BoxTriangle("bad", {0, 0, 0}, {1, 1, 1});
    badColour.material = "nan";
    const MaterialDescription nan{"nan", {std::numeric_limits<float>::quiet_NaN(), 0, 0}, ""};
    const ChunkWriter complete = Model3DS({good, good});
    struct Case {
        std::string name;
        ChunkWriter file;
        std::string error;
        const char* errorClass; // part of the mangled class name
    };
    std::vector<Case> cases = {
        {"diffuse colour that is not a number", Model3DS({good, badColour}, {nan}),
         "Invalid floating point operation", "Exception"},
    };
    // Each corner of a face naming a vertex that is not there: the first beyond the four, and
    // the last a face can name.
    const char* const corners[] = {"first", "second", "third"};
    for (size_t corner = 0; corner < 3; ++corner) {
        for (const uint16_t vertex : {4, 65535}) {
            MeshDescription bad = BoxTriangle("bad", {0, 0, 0}, {1, 1, 1}); // vertices 0 .. 3
            std::array<uint16_t, 4> face = {0, 1, 2, 0};
            face[corner] = vertex;
            bad.faces.push_back(face);
            cases.push_back(
                {std::string(corners[corner]) + " corner naming vertex " + std::to_string(vertex),
                 Model3DS({good, bad}), kInvalidChunk, "E3DSError"});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportScene s;
        (new TdxMesh(&s.form))->SetParent(s.node);
        s.node->SetWidth(2);
        try {
            Import(s, c.file);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.error);
            EXPECT_NE(std::string(typeid(e).name()).find(c.errorClass), std::string::npos);
        }
        ASSERT_EQ(s.node->ChildrenCount(), 1);
        EXPECT_EQ(s.Mesh(0).TagString(), "good");
        EXPECT_TRUE(s.Mesh(0).Locked());
        ExpectNear3(SizeOf(*s.node), {2, 1, 1}); // not renormalised
        s.ExpectFrameClosed();
    }
    {
        SCOPED_TRACE("file cut short");
        ImportScene s;
        (new TdxMesh(&s.form))->SetParent(s.node);
        const std::vector<uint8_t>& bytes = complete.Bytes();
        TMemoryStream cut;
        cut.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size() - 10));
        cut.SetPosition(0);
        EXPECT_EQ(MessageOf([&] { Import3DSModel("model.3ds", s.bitmaps, cut, s.node, nullptr); }),
                  "Stream read error");
        EXPECT_EQ(s.node->ChildrenCount(), 0);
        s.ExpectFrameClosed();
    }
}

// The indices of a 3DS file that the import does not follow: the face numbers of a material
// group (the mesh takes the first group's material whole), texture vertices and smoothing masks
// beyond the vertices and faces they go with (they are matched by position), and a keyframer
// node's parent. One beyond its array changes nothing of the mesh. Fewer texture vertices or
// masks than vertices or faces are in TextureCoordinatesTurnTheVerticalAxisOver and
// SplitsVerticesBySmoothingGroups.
TEST(Import3DS, IndicesTheImportDoesNotFollowMayNameAnything) {
    const MaterialDescription paint{"Paint", {0.2f, 0.4f, 0.6f}, ""};
    const MeshDescription triangle = BoxTriangle("m", {0, 0, 0}, {1, 1, 1});
    using Write = std::function<void(ChunkWriter&)>;
    // The triangle in Paint: under its N_TRI_OBJECT the points and then mesh, after MDATA more.
    const auto model = [&](const Write& mesh, const Write& more) {
        ChunkWriter w;
        w.Begin(M3DMAGIC).Begin(MDATA);
        WriteMaterial(w, paint);
        w.Named(NAMED_OBJECT, triangle.name).Begin(N_TRI_OBJECT).Points(triangle.points);
        mesh(w);
        w.End().End().End(); // N_TRI_OBJECT, NAMED_OBJECT, MDATA
        more(w);
        return w.End();
    };
    const Write faces = [&](ChunkWriter& w) {
        w.BeginFaces(triangle.faces).MatGroup("Paint", {0}).End();
    };
    const Write nothing = [](ChunkWriter&) {};
    struct Case {
        const char* name;
        ChunkWriter file;
    };
    const Case cases[] = {
        {"material group naming faces beyond the one there is",
         model(
             [&](ChunkWriter& w) {
                 w.BeginFaces(triangle.faces).MatGroup("Paint", {1, 65535}).End();
             },
             nothing)},
        {"more texture vertices than vertices",
         model(
             [&](ChunkWriter& w) {
                 w.TexVerts({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 1}, {1, 1}});
                 faces(w);
             },
             nothing)},
        {"more smoothing masks than faces",
         model(
             [&](ChunkWriter& w) {
                 w.BeginFaces(triangle.faces).MatGroup("Paint", {0}).SmoothGroups({1, 2, 4, 8});
                 w.End();
             },
             nothing)},
        {"keyframer node naming a parent that is not there",
         model(faces,
               [](ChunkWriter& w) {
                   w.Begin(KFDATA).Begin(OBJECT_NODE_TAG).Begin(NODE_ID).I16(0).End();
                   w.Begin(NODE_HDR).Str("m").U16(0).U16(0).I16(7).End().End().End();
               })},
    };
    ImportScene reference;
    Import(reference, model(faces, nothing));
    const TdxMeshData& expected = reference.Mesh(0).Data();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportScene s;
        Import(s, c.file);
        ASSERT_EQ(s.node->ChildrenCount(), 1);
        EXPECT_EQ(s.Mesh(0).Material().DiffuseColor(), 0xFF336699u);
        const TdxMeshData& data = s.Mesh(0).Data();
        EXPECT_EQ(data.Indices(), expected.Indices());
        ASSERT_EQ(data.Vertices().size(), expected.Vertices().size());
        for (size_t i = 0; i < data.Vertices().size(); ++i) {
            ExpectNear3(PositionOf(data.Vertices()[i]), PositionOf(expected.Vertices()[i]));
            ExpectNear3(NormalOf(data.Vertices()[i]), NormalOf(expected.Vertices()[i]));
        }
        s.ExpectFrameClosed();
    }
}

// ---- Textures ----

void WriteTga(const fs::path& path) {
    // 2 x 1 pixels, 24 bits, uncompressed.
    const uint8_t bytes[] = {0, 0, 2, 0, 0,  0, 0,   0, 0, 0, 0,   0,
                             2, 0, 1, 0, 24, 0, 255, 0, 0, 0, 255, 0};
    WriteWhole(path, {reinterpret_cast<const char*>(bytes), sizeof bytes});
}

class Import3DSTextures : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(models_ / "maps"); }

    // Imports meshes that all use one material with the given map name.
    void ImportTextured(ImportScene& s, const std::string& mapName, int meshes = 1) {
        std::vector<MeshDescription> list;
        for (int i = 0; i < meshes; ++i) {
            MeshDescription m = BoxTriangle("m" + std::to_string(i), {0, 0, 0}, {1, 1, 1});
            m.material = "Skin";
            list.push_back(m);
        }
        Import(s, Model3DS(list, {{"Skin", {0.2f, 0.4f, 0.6f}, mapName}}),
               (models_ / "model.3ds").string());
    }

    TempFolder folder_;
    const fs::path& root_ = folder_.Path();
    const fs::path models_ = root_ / "models";
};

TEST_F(Import3DSTextures, LoadsTheMapFileFromTheModelsFolder) {
    WriteTga(models_ / "tex.tga");
    WriteTga(models_ / "maps" / "wood.tga");
    WriteTga(root_ / "outside.tga");
    WriteWhole(models_ / "broken.tga", "not an image");
    fs::create_directory(models_ / "folder.tga");
    // Links count where they lead: inside the model's folder, or nowhere.
    fs::create_directory_symlink("..", models_ / "up");
    fs::create_directory_symlink("../..", models_ / "maps" / "back");
    fs::create_symlink(root_ / "outside.tga", models_ / "abs.tga");
    fs::create_symlink("maps/wood.tga", models_ / "inside.tga");
    fs::create_directory_symlink(".", models_ / "self");
    fs::create_directory_symlink("maps", models_ / "mapsLink");
    struct Case {
        std::string map;
        bool loaded;
    };
    const Case cases[] = {
        {"tex.tga", true},
        {"TEX.TGA", true},
        {"maps\\Wood.TGA", true},
        {"maps/wood.tga", true},
        {"missing.tga", false},
        {"broken.tga", false},
        {"folder.tga", false},
        {"..\\outside.tga", false},
        {"maps/../../outside.tga", false},
        {(root_ / "outside.tga").string(), false},
        {"up/outside.tga", false},
        {"maps/back/outside.tga", false},
        {"abs.tga", false},
        {"inside.tga", true},
        {"self/self/tex.tga", true},
        {"MAPSLINK/WOOD.TGA", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        ImportScene s;
        ImportTextured(s, c.map);
        TdxMesh& mesh = s.Mesh(0);
        EXPECT_EQ(mesh.Material().DiffuseColor(), 0xFF336699u);
        if (!c.loaded) {
            EXPECT_EQ(s.bitmaps->Bitmaps().Count(), 0);
            EXPECT_TRUE(mesh.Material().Bitmap().empty());
            continue;
        }
        ASSERT_EQ(s.bitmaps->Bitmaps().Count(), 1);
        const TdxBitmapStream& item = s.bitmaps->Bitmaps().Items(0);
        EXPECT_EQ(item.Name(), c.map);
        EXPECT_EQ(item.Bitmap().Width(), 2);
        EXPECT_EQ(item.Bitmap().Height(), 1);
        EXPECT_EQ(mesh.Material().Bitmap(), c.map);
    }
}

TEST_F(Import3DSTextures, EachTexturedMeshGetsAnItemOfItsOwn) {
    WriteTga(models_ / "tex.tga");
    ImportScene s;
    s.bitmaps->Bitmaps().Add().SetName("old");
    ImportTextured(s, "tex.tga", 2);
    ASSERT_EQ(s.bitmaps->Bitmaps().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s.bitmaps->Bitmaps().Items(i).Name(), "tex.tga");
        EXPECT_EQ(s.bitmaps->Bitmaps().Items(i).Bitmap().Bits()[0], 0); // blue first in TGA
        EXPECT_EQ(s.bitmaps->Bitmaps().Items(i).Bitmap().Bits()[2], 255);
        EXPECT_EQ(s.Mesh(i).Material().Bitmap(), "tex.tga");
    }
}

// Writes a PNG file width pixels wide and 128 high, of noise, so that it holds about width / 2 KiB:
// enough for the import to decode two or more such files at the same time.
void WritePng(const fs::path& path, int width) {
    QImage image(width, 128, QImage::Format_RGBA8888);
    std::mt19937 random(static_cast<unsigned>(width));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        std::generate(line, line + width, std::ref(random));
    }
    ASSERT_TRUE(image.save(QString::fromStdString(path.string())));
}

// A mesh of one triangle that takes the material.
MeshDescription MeshOf(const std::string& material) {
    MeshDescription m = BoxTriangle("m", {0, 0, 0}, {1, 1, 1});
    m.material = material;
    return m;
}

// Meshes with several images, decoded ahead of the meshes, on several threads as the files
// hold work enough for them (about 50 KB each): the items still come in mesh order, each named by
// its map name and holding its own file's pixels, and the items of one file share them. A file
// that is no image and a missing file give no item. Should the decoding threads never finish,
// the test ends as failed within seconds.
TEST_F(Import3DSTextures, ItemsComeInMeshOrderWithTheirFilesPixels) {
    WritePng(models_ / "one.png", 101);
    WritePng(models_ / "two.png", 102);
    WritePng(models_ / "three.png", 103);
    WriteWhole(models_ / "broken.png", "not an image");
    const std::vector<MaterialDescription> materials = {
        {"One", {1, 1, 1}, "one.png"},   {"Broken", {1, 1, 1}, "broken.png"},
        {"Two", {1, 1, 1}, "two.png"},   {"Gone", {1, 1, 1}, "missing.png"},
        {"Upper", {1, 1, 1}, "ONE.PNG"}, {"Three", {1, 1, 1}, "three.png"},
        {"Plain", {1, 1, 1}, ""},
    };
    const std::vector<MeshDescription> meshes = {MeshOf("One"),   MeshOf("Broken"), MeshOf("Two"),
                                                 MeshOf("Gone"),  MeshOf("Upper"),  MeshOf("Three"),
                                                 MeshOf("Plain"), MeshOf(""),       MeshOf("Two")};
    ImportScene s;
    WithinSeconds(30, "the import", [&] {
        Import(s, Model3DS(meshes, materials), (models_ / "model.3ds").string());
        return 0;
    });

    const std::vector<std::string> meshMaps = {"one.png",   "", "two.png", "",       "ONE.PNG",
                                               "three.png", "", "",        "two.png"};
    ASSERT_EQ(s.node->ChildrenCount(), static_cast<int>(meshMaps.size()));
    for (size_t i = 0; i < meshMaps.size(); ++i) {
        EXPECT_EQ(s.Mesh(static_cast<int>(i)).Material().Bitmap(), meshMaps[i]) << "mesh " << i;
    }
    const std::vector<std::pair<std::string, int>> items = {
        {"one.png", 101}, {"two.png", 102}, {"ONE.PNG", 101}, {"three.png", 103}, {"two.png", 102}};
    const TdxBitmapCollection& list = std::as_const(*s.bitmaps).Bitmaps();
    ASSERT_EQ(list.Count(), static_cast<int>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        const TdxBitmapStream& item = list.Items(static_cast<int>(i));
        EXPECT_EQ(item.Name(), items[i].first) << "item " << i;
        EXPECT_EQ(item.Bitmap().Width(), items[i].second) << "item " << i;
    }
    const auto pixels = [&](int i) { return std::as_const(list.Items(i)).Bitmap().Bits(); };
    EXPECT_EQ(pixels(0), pixels(2));
    EXPECT_EQ(pixels(1), pixels(4));
}

// A material record that cannot be read stops the import at the first mesh that names it, with
// the reader's error, as when each image was decoded as its mesh was made: the meshes before it
// stay with their textures.
TEST_F(Import3DSTextures, AMaterialThatCannotBeReadStopsTheImportAtItsMesh) {
    WritePng(models_ / "one.png", 131);
    WritePng(models_ / "two.png", 132);
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(MDATA);
    WriteMaterial(w, {"One", {1, 1, 1}, "one.png"});
    WriteMaterial(w, {"Two", {1, 1, 1}, "two.png"});
    w.Begin(MAT_ENTRY).Name(MAT_NAME, "Bad").Leaf(MAT_SUPERSMP).End();
    for (const char* material : {"One", "Two", "Bad", "One"}) {
        WriteMesh(w, MeshOf(material));
    }
    w.End().End();
    ImportScene s;
    EXPECT_EQ(MessageOf([&] { Import(s, w, (models_ / "model.3ds").string()); }), kInvalidChunk);
    ASSERT_EQ(s.node->ChildrenCount(), 2);
    EXPECT_EQ(s.Mesh(0).Material().Bitmap(), "one.png");
    EXPECT_EQ(s.Mesh(1).Material().Bitmap(), "two.png");
    ASSERT_EQ(s.bitmaps->Bitmaps().Count(), 2);
    EXPECT_EQ(s.bitmaps->Bitmaps().Items(1).Bitmap().Width(), 132);
    s.ExpectFrameClosed();
}

TEST_F(Import3DSTextures, WithoutATextureListMeshesKeepTheirColourAlone) {
    WriteTga(models_ / "tex.tga");
    ImportScene s;
    MeshDescription m = BoxTriangle("m", {0, 0, 0}, {1, 1, 1});
    m.material = "Skin";
    Import3DSModel((models_ / "model.3ds").string(), nullptr,
                   *Model3DS({m}, {{"Skin", {0.2f, 0.4f, 0.6f}, "tex.tga"}}).Stream(), s.node,
                   nullptr);
    EXPECT_EQ(s.Mesh(0).Material().DiffuseColor(), 0xFF336699u);
    EXPECT_TRUE(s.Mesh(0).Material().Bitmap().empty());
}

} // namespace
} // namespace quorvane::test
