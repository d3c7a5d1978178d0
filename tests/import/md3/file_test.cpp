// Reading MD3 files record by record: the layout, the offsets that are not consulted, short and
// broken files, and the limits on counts.

#include "import/md3/file.h"
#include "md3_writer.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvane::test {
namespace {

std::string Text(const auto& chars) {
    return std::string(chars.data());
}

// A file with two frames, one tag per frame and two surfaces of two frames each.
Md3Writer TwoSurfaceFile() {
    Md3Writer w;
    w.frames = 2;
    w.tags = 1;
    Md3Surface& a = w.AddSurface("alpha");
    a.frames = 2;
    a.shaders = {"textures/a", "textures/b"};
    a.positions = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-1, -2, -3}, {-4, -5, -6}, {-7, -8, -9}};
    a.normals = {{10, 20}, {30, 40}, {50, 60}, {70, 80}, {90, 100}, {110, 120}};
    a.triangles = {{0, 1, 2}};
    a.texCoords = {{0.25f, 0.75f}, {0.5f, 0.5f}, {1, 0}};
    Md3Surface& b = w.AddSurface("beta");
    b.frames = 2;
    b.positions = {{100, 200, 300}, {-100, -200, -300}};
    b.texCoords = {{2, 3}};
    return w;
}

void ExpectTwoSurfaces(const TFileMD3& file) {
    EXPECT_EQ(file.Header.NumSurfaces, 2);
    ASSERT_EQ(file.Bones.size(), 2u);
    EXPECT_EQ(file.Bones[1].BoxMin[0], 10.0f);
    EXPECT_EQ(file.Bones[1].Radius, 19.0f);
    EXPECT_EQ(Text(file.Bones[1].Name), "frame");
    ASSERT_EQ(file.Tags.size(), 2u);
    EXPECT_EQ(Text(file.Tags[1].Name), "tag_1");
    EXPECT_EQ(file.Tags[1].Axis[2][2], 11.0f);
    ASSERT_EQ(file.MeshData.size(), 2u);

    const TMD3MeshData& a = file.MeshData[0];
    EXPECT_EQ(Text(a.MeshHeader.Name), "alpha");
    ASSERT_EQ(a.Skins.size(), 2u);
    EXPECT_EQ(Text(a.Skins[1].Name), "textures/b");
    EXPECT_EQ(a.Skins[1].Index, 1);
    ASSERT_EQ(a.Triangles.size(), 1u);
    EXPECT_EQ(a.Triangles[0].VertexIndices, (std::array<int32_t, 3>{0, 1, 2}));
    ASSERT_EQ(a.TexCoords.size(), 3u);
    EXPECT_EQ(a.TexCoords[0].S, 0.25f);
    EXPECT_EQ(a.TexCoords[0].T, 0.75f);
    ASSERT_EQ(a.Vertices.size(), 6u);
    EXPECT_EQ(a.Vertices[5].Position, (std::array<int16_t, 3>{-7, -8, -9}));
    EXPECT_EQ(a.Vertices[5].Normal, (std::array<uint8_t, 2>{110, 120}));

    const TMD3MeshData& b = file.MeshData[1];
    EXPECT_EQ(Text(b.MeshHeader.Name), "beta");
    ASSERT_EQ(b.Vertices.size(), 2u);
    EXPECT_EQ(b.Vertices[1].Position, (std::array<int16_t, 3>{-100, -200, -300}));
    EXPECT_EQ(b.TexCoords[0].S, 2.0f);
}

TEST(FileMD3, ReadsEveryRecordOfAWellFormedFile) {
    Md3Writer w = TwoSurfaceFile();
    auto stream = w.Stream();
    TFileMD3 file;
    file.LoadFromStream(*stream);
    ExpectTwoSurfaces(file);
}

// Where the frames, tags, surfaces and shader records lie follows from the counts alone, so
// these fields may hold anything.
TEST(FileMD3, DoesNotConsultOffsetsThatTheLayoutImplies) {
    struct Case {
        const char* field;
        bool inSurface;
        size_t offset;
    };
    const Case cases[] = {
        {"Ident", false, 0},
        {"Version", false, 4},
        {"OfsFrames", false, kMd3OfsFrames},
        {"OfsTags", false, kMd3OfsTags},
        {"OfsSurfaces", false, kMd3OfsSurfaces},
        {"OfsShaders", true, kSurfOfsShaders},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Md3Writer w = TwoSurfaceFile();
        std::vector<uint8_t> bytes = w.Bytes();
        Md3Writer::Patch(bytes, (c.inSurface ? w.SurfaceStart(0) : 0) + c.offset, 0x7FFF0000);
        TFileMD3 file;
        file.LoadFromStream(*Md3Writer::StreamOf(bytes));
        ExpectTwoSurfaces(file);
    }
}

TEST(FileMD3, NoFramesMeansTheSurfacesFollowTheHeader) {
    Md3Writer w;
    w.frames = 0;
    w.tags = 5;
    w.AddSurface("only").positions = {{1, 1, 1}};
    TFileMD3 file;
    file.LoadFromStream(*w.Stream());
    EXPECT_TRUE(file.Bones.empty());
    EXPECT_TRUE(file.Tags.empty());
    ASSERT_EQ(file.MeshData.size(), 1u);
    EXPECT_EQ(Text(file.MeshData[0].MeshHeader.Name), "only");
    EXPECT_EQ(file.MeshData[0].Vertices[0].Position, (std::array<int16_t, 3>{1, 1, 1}));
}

TEST(FileMD3, NoSurfacesReadsHeaderFramesAndTags) {
    Md3Writer w;
    w.frames = 3;
    w.tags = 2;
    TFileMD3 file;
    file.LoadFromStream(*w.Stream());
    EXPECT_EQ(file.Bones.size(), 3u);
    EXPECT_EQ(file.Tags.size(), 6u);
    EXPECT_EQ(Text(file.Tags[5].Name), "tag_5");
    EXPECT_TRUE(file.MeshData.empty());
}

std::string LoadError(const std::vector<uint8_t>& bytes) {
    TFileMD3 file;
    try {
        file.LoadFromStream(*Md3Writer::StreamOf(bytes));
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

// Each surface reads its own bytes, from its start to the next one's: a surface that ends
// within its own header, or whose records start in bytes of the file outside it, is refused with
// what the file asks for. The first surface of TwoSurfaceFile starts at byte 444 and ends at
// byte 772, where the second one starts.
TEST(FileMD3, SurfacesThatShareBytesAreRefused) {
    struct Case {
        const char* name;
        size_t surface;
        size_t field;
        int32_t value; // from the surface's start
        std::string error;
    };
    const Case cases[] = {
        {"end offset 0", 0, kSurfOfsEnd, 0,
         "Invalid MD3 file: surface 2 starts 0 bytes after surface 1, within its 108-byte "
         "header."},
        {"end offset within the header", 0, kSurfOfsEnd, 107,
         "Invalid MD3 file: surface 2 starts 107 bytes after surface 1, within its 108-byte "
         "header."},
        {"negative end offset", 0, kSurfOfsEnd, -444,
         "Invalid MD3 file: surface 2 starts 444 bytes before surface 1, not after its 108-byte "
         "header."},
        {"vertices in the next surface", 0, kSurfOfsXYZNormal, 400,
         "Invalid MD3 file: the vertices of surface 1 start at byte 844, outside the surface's "
         "bytes 444 to 772."},
        {"triangles in the tags", 0, kSurfOfsTriangles, -8,
         "Invalid MD3 file: the triangles of surface 1 start at byte 436, outside the surface's "
         "bytes 444 to 772."},
        {"texture coordinates in the surface before", 1, kSurfOfsST, -100,
         "Invalid MD3 file: the texture coordinates of surface 2 start at byte 672, before the "
         "surface's start at byte 772."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Md3Writer w = TwoSurfaceFile();
        std::vector<uint8_t> bytes = w.Bytes();
        ASSERT_EQ(w.SurfaceStart(0), 444u);
        ASSERT_EQ(w.SurfaceStart(1), 772u);
        Md3Writer::Patch(bytes, w.SurfaceStart(c.surface) + c.field, c.value);
        EXPECT_EQ(LoadError(bytes), c.error);
    }
}

// The last surface's end offset leads nowhere; records may start where the next surface would
// begin, or beyond the end of the file, and then read as zero; in a file cut within a surface's
// header, the surfaces after it read what is left of that header again.
TEST(FileMD3, RecordsThatReadNoOtherSurfacesBytesAreRead) {
    for (const size_t cut : {size_t{0}, size_t{90}}) {
        SCOPED_TRACE("file cut " + std::to_string(cut) + " bytes into the first surface");
        Md3Writer w = TwoSurfaceFile();
        std::vector<uint8_t> bytes = w.Bytes();
        bytes.resize(w.SurfaceStart(0) + cut);
        TFileMD3 file;
        file.LoadFromStream(*Md3Writer::StreamOf(bytes));
        ASSERT_EQ(file.MeshData.size(), 2u);
        for (const TMD3MeshData& surface : file.MeshData) {
            EXPECT_EQ(Text(surface.MeshHeader.Name), cut == 0 ? "" : "alpha");
            EXPECT_EQ(surface.Vertices.size(), cut == 0 ? 0u : 6u);
        }
    }
    {
        SCOPED_TRACE("last surface without an end offset");
        Md3Writer w = TwoSurfaceFile();
        std::vector<uint8_t> bytes = w.Bytes();
        Md3Writer::Patch(bytes, w.SurfaceStart(1) + kSurfOfsEnd, 0);
        TFileMD3 file;
        file.LoadFromStream(*Md3Writer::StreamOf(bytes));
        ExpectTwoSurfaces(file);
    }
    {
        SCOPED_TRACE("vertices at the surface's end");
        Md3Writer w = TwoSurfaceFile();
        std::vector<uint8_t> bytes = w.Bytes();
        Md3Writer::Patch(bytes, w.SurfaceStart(0) + kSurfOfsXYZNormal, 328);
        TFileMD3 file;
        file.LoadFromStream(*Md3Writer::StreamOf(bytes));
        ASSERT_EQ(file.MeshData[0].Vertices.size(), 6u);
        for (const TMD3Triangle& vertex : file.MeshData[0].Vertices) {
            EXPECT_EQ(vertex.Position, (std::array<int16_t, 3>{0, 0, 0}));
        }
        EXPECT_EQ(Text(file.MeshData[1].MeshHeader.Name), "beta");
    }
}

// Data that is not in the stream reads as zero, without an error.
TEST(FileMD3, MissingDataStaysZero) {
    {
        SCOPED_TRACE("texture coordinates beyond the end of the file");
        Md3Writer w = TwoSurfaceFile();
        std::vector<uint8_t> bytes = w.Bytes();
        Md3Writer::Patch(bytes, w.SurfaceStart(0) + kSurfOfsST, 1 << 20);
        TFileMD3 file;
        file.LoadFromStream(*Md3Writer::StreamOf(bytes));
        ASSERT_EQ(file.MeshData[0].TexCoords.size(), 3u);
        for (const TMD3TexCoord& st : file.MeshData[0].TexCoords) {
            EXPECT_EQ(st.S, 0.0f);
            EXPECT_EQ(st.T, 0.0f);
        }
        EXPECT_EQ(file.MeshData[1].TexCoords[0].S, 2.0f);
    }
    {
        SCOPED_TRACE("vertices before the start of the file");
        Md3Writer w = TwoSurfaceFile();
        std::vector<uint8_t> bytes = w.Bytes();
        Md3Writer::Patch(bytes, w.SurfaceStart(0) + kSurfOfsXYZNormal, -100000);
        TFileMD3 file;
        file.LoadFromStream(*Md3Writer::StreamOf(bytes));
        ASSERT_EQ(file.MeshData[0].Vertices.size(), 6u);
        EXPECT_EQ(file.MeshData[0].Vertices[0].Position, (std::array<int16_t, 3>{0, 0, 0}));
    }
    {
        SCOPED_TRACE("file cut inside the last surface's vertices");
        Md3Writer w = TwoSurfaceFile();
        std::vector<uint8_t> bytes = w.Bytes();
        bytes.resize(bytes.size() - 6); // the last vertex keeps its X only
        TFileMD3 file;
        file.LoadFromStream(*Md3Writer::StreamOf(bytes));
        const TMD3Triangle& last = file.MeshData[1].Vertices[1];
        EXPECT_EQ(last.Position, (std::array<int16_t, 3>{-100, 0, 0}));
        EXPECT_EQ(last.Normal, (std::array<uint8_t, 2>{0, 0}));
        EXPECT_EQ(file.MeshData[1].Vertices[0].Position, (std::array<int16_t, 3>{100, 200, 300}));
    }
    {
        SCOPED_TRACE("a header cut short");
        const std::vector<uint8_t> bytes = {'I', 'D', 'P', '3', 15};
        TFileMD3 file;
        file.LoadFromStream(*Md3Writer::StreamOf(bytes));
        EXPECT_EQ(file.Header.Version, 15);
        EXPECT_EQ(file.Header.NumSurfaces, 0);
        EXPECT_TRUE(file.MeshData.empty());
    }
}

// Counts far beyond the bytes of their surfaces: every array holds the records its count names,
// those its surface holds as they stand and the rest zero. The first surfaces' vertices do not run
// on into the surfaces after them, nor the last one's beyond the end of the file.
TEST(FileMD3, CountsBeyondTheirSurfacesGiveWholeArraysOfZeros) {
    const std::vector<uint8_t> bytes = OverclaimingMd3();
    TFileMD3 file;
    file.LoadFromStream(*Md3Writer::StreamOf(bytes));
    ASSERT_EQ(file.MeshData.size(), 3u);
    for (size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const TMD3MeshData& surface = file.MeshData[s];
        ASSERT_EQ(surface.Vertices.size(), 4096u * 8192u);
        ASSERT_EQ(surface.TexCoords.size(), 4096u);
        EXPECT_EQ(surface.TexCoords[2].T, 1.0f);
        EXPECT_EQ(surface.Vertices[1].Position, (std::array<int16_t, 3>{0, 64, 0}));
        EXPECT_EQ(surface.Vertices[2].Position, (std::array<int16_t, 3>{0, 0, 64}));
        for (const size_t i : {size_t{3}, size_t{4}, size_t{4096} * 8192 - 1}) {
            EXPECT_EQ(surface.Vertices[i].Position, (std::array<int16_t, 3>{0, 0, 0})) << i;
        }
    }
}

const char* const kArrayTooLarge =
    "Invalid MD3 file: a count asks for more than 256 MiB of records.";
const char* const kArraysTooLarge =
    "Invalid MD3 file: its counts ask for more than 1 GiB of records in all.";

// Counts are checked before anything is allocated for them: negative ones are a range error,
// arrays beyond 256 MiB and more than 4096 surfaces are refused as what they are, and products
// of counts do not wrap around.
TEST(FileMD3, ChecksCountsBeforeSizingArrays) {
    struct Case {
        const char* name;
        bool inSurface;
        size_t offset;
        int32_t value;
        const char* error;
    };
    const Case cases[] = {
        {"negative NumFrames", false, kMd3NumFrames, -1, "Range check error"},
        {"negative NumSurfaces", false, kMd3NumSurfaces, -3, "Range check error"},
        {"negative NumTags", false, kMd3NumTags, -1, "Range check error"},
        {"negative NumShaders", true, kSurfNumShaders, -1, "Range check error"},
        {"negative NumTriangles", true, kSurfNumTriangles, -1, "Range check error"},
        {"negative NumVerts", true, kSurfNumVerts, -2, "Range check error"},
        {"negative surface NumFrames", true, kSurfNumFrames, -1, "Range check error"},
        {"frames beyond 256 MiB", false, kMd3NumFrames, 5'000'000, kArrayTooLarge},
        {"tags beyond 256 MiB", false, kMd3NumTags, 2'000'000, kArrayTooLarge},
        {"triangles beyond 256 MiB", true, kSurfNumTriangles, 23'000'000, kArrayTooLarge},
        {"vertex frames beyond 256 MiB", true, kSurfNumFrames, 0x10000000, kArrayTooLarge},
        {"vertex count that wraps 32 bits", true, kSurfNumFrames, 0x55555556, kArrayTooLarge},
        {"4097 surfaces", false, kMd3NumSurfaces, 4097,
         "Invalid MD3 file: it has more than 4096 surfaces."},
        {"many surfaces", false, kMd3NumSurfaces, 0x7FFFFFFF,
         "Invalid MD3 file: it has more than 4096 surfaces."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Md3Writer w = TwoSurfaceFile(); // two frames, one tag, three vertices in surface 0
        std::vector<uint8_t> bytes = w.Bytes();
        Md3Writer::Patch(bytes, (c.inSurface ? w.SurfaceStart(0) : 0) + c.offset, c.value);
        EXPECT_EQ(LoadError(bytes), c.error);
    }
}

// Each of the surface's arrays is within 256 MiB, together with the frame records they pass
// 1 GiB; nothing of them is allocated.
TEST(FileMD3, RefusesArraysBeyondOneGibibyteInAll) {
    Md3Writer w;
    w.AddSurface("huge").positions = {{1, 2, 3}};
    std::vector<uint8_t> bytes = w.Bytes();
    const size_t at = w.SurfaceStart(0);
    Md3Writer::Patch(bytes, at + kSurfNumShaders, 3'947'580);    // 256 MiB - 16
    Md3Writer::Patch(bytes, at + kSurfNumTriangles, 22'369'621); // 256 MiB - 4
    Md3Writer::Patch(bytes, at + kSurfNumVerts, 33'554'432);     // 256 MiB, twice
    EXPECT_EQ(LoadError(bytes), kArraysTooLarge);
}

TEST(FileMD3, NegativeTagCountWithoutFramesAsksForNothing) {
    Md3Writer w;
    w.frames = 0;
    std::vector<uint8_t> bytes = w.Bytes();
    Md3Writer::Patch(bytes, kMd3NumTags, -1);
    EXPECT_EQ(LoadError(bytes), "");
}

TEST(FileMD3, ArraysReadBeforeAnErrorAreKept) {
    Md3Writer w = TwoSurfaceFile();
    std::vector<uint8_t> bytes = w.Bytes();
    Md3Writer::Patch(bytes, w.SurfaceStart(1) + kSurfNumVerts, -1);
    TFileMD3 file;
    EXPECT_THROW(file.LoadFromStream(*Md3Writer::StreamOf(bytes)), Exception);
    ASSERT_EQ(file.MeshData.size(), 2u);
    EXPECT_EQ(file.MeshData[0].Vertices.size(), 6u);
    EXPECT_EQ(Text(file.MeshData[1].MeshHeader.Name), "beta");
}

} // namespace
} // namespace quorvane::test
