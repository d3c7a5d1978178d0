// Reading the chunk tree: headers, positions, the skipping of each chunk's own data, extra-data
// entries, broken sizes, and the keyframer pass that names node parents.

#include "chunk_writer.h"
#include "import/3ds/chunk_data.h"
#include "import/3ds/file.h"
#include "reader_fixture.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace quorvane::test {
namespace {

// "TAG@position(children ...)" with the tag in hexadecimal.
std::string Describe(const TChunk3DS& chunk) {
    // 16 bytes fit the longest head: four hex digits, '@', up to ten digits of a 32-bit position,
    // and the NUL.
    char head[16];
    std::snprintf(head, sizeof head, "%04X@%u", chunk.Tag, chunk.Position);
    std::string text = head;
    if (chunk.FirstChild) {
        text += "(";
        for (const TChunk3DS* c = chunk.FirstChild.get(); c; c = c->NextSibling.get()) {
            // Recursion happens per nesting level and siblings are looped over; a space goes
            // between siblings, with none after the last.
            text += Describe(*c) + (c->NextSibling ? " " : "");
        }
        text += ")";
    }
    return text;
}

TEST(ChunkTree, ReadsHeadersOnlyWithEveryPosition) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(M3D_VERSION).I32(3).End();
    w.Begin(MDATA).Named(NAMED_OBJECT, "Box").Begin(N_TRI_OBJECT);
    w.Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Faces({{0, 1, 2, 0}});
    w.End().End().End().End();
    LoadedFile loaded(w);

    // Positions follow from the sizes. M3D_VERSION at 6 holds 4 bytes and ends at 16. NAMED_OBJECT
    // at 22 holds "Box" and its NUL, so N_TRI_OBJECT starts at 32. POINT_ARRAY at 38 takes 6 + 2 +
    // 36 = 44 bytes, which puts FACE_ARRAY at 82.
    EXPECT_EQ(Describe(loaded.Root()), "4D4D@0(0002@6 3D3D@16(4000@22(4100@32(4110@38 4120@82))))");
    EXPECT_EQ(loaded.Root().Size, w.Bytes().size());
    // Nothing but the headers was read: no chunk holds data yet.
    TChunk3DS* points = FindChunk(&loaded.Root(), POINT_ARRAY);
    EXPECT_EQ(points->Data, nullptr);
    EXPECT_EQ(loaded.file.Objects().GetMeshCount(), 1);
}

// Each tag's own data is skipped by its table entry, so the chunk after it becomes its child.
TEST(ChunkTree, SkipsOwnDataByTagBeforeChildren) {
    struct Case {
        const char* name;
        uint16_t tag;
        std::function<void(ChunkWriter&)> ownData;
        uint32_t ownBytes;
    };
    auto zeros = [](size_t n) { return [n](ChunkWriter& w) { w.Zeros(n); }; };
    // ownBytes is how far the tree must skip before looking for children. For example, NODE_HDR
    // takes 10: "Arm" with its NUL is 4, then two 16-bit flags and a 16-bit parent. Two faces take
    // 18: a 2-byte count and 8 bytes per face.
    const Case cases[] = {
        {"container", MDATA, zeros(0), 0},
        {"INT_PERCENTAGE", INT_PERCENTAGE, zeros(2), 2},
        {"NODE_ID", NODE_ID, zeros(2), 2},
        {"COLOR_24", COLOR_24, zeros(3), 3},
        {"M3D_VERSION", M3D_VERSION, zeros(4), 4},
        {"VPDATA", VPDATA, zeros(4), 4},
        {"KFSEG", KFSEG, zeros(8), 8},
        {"DL_LOCAL_SHADOW2", DL_LOCAL_SHADOW2, zeros(10), 10},
        {"COLOR_F", COLOR_F, zeros(12), 12},
        {"MAT_ACUBIC", MAT_ACUBIC, zeros(12), 12},
        {"VIEWPORT_LAYOUT", VIEWPORT_LAYOUT, zeros(14), 14},
        {"FOG", FOG, zeros(16), 16},
        {"VIEW_BACK", VIEW_BACK, zeros(16), 16},
        {"DL_SPOTLIGHT", DL_SPOTLIGHT, zeros(20), 20},
        {"BOUNDBOX", BOUNDBOX, zeros(24), 24},
        {"VIEW_USER", VIEW_USER, zeros(28), 28},
        {"N_CAMERA", N_CAMERA, zeros(32), 32},
        {"MESH_MATRIX", MESH_MATRIX, zeros(48), 48},
        {"NAMED_OBJECT name of five", NAMED_OBJECT, [](ChunkWriter& w) { w.Str("abcde"); }, 6},
        {"MAT_NAME empty name", MAT_NAME, [](ChunkWriter& w) { w.Str(""); }, 1},
        {"NODE_HDR", NODE_HDR, [](ChunkWriter& w) { w.Str("Arm").U16(0).U16(0).I16(-1); }, 10},
        {"KFHDR", KFHDR, [](ChunkWriter& w) { w.I16(5).Str("scene").I32(100); }, 12},
        {"FACE_ARRAY of two faces", FACE_ARRAY, [](ChunkWriter& w) { w.U16(2).Zeros(16); }, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkWriter w;
        w.Begin(M3DMAGIC).Begin(c.tag);
        c.ownData(w);
        w.Leaf(OBJ_HIDDEN).End().Leaf(OBJ_FROZEN).End();
        LoadedFile loaded(w);

        const TChunk3DS& chunk = *loaded.Root().FirstChild;
        ASSERT_NE(chunk.FirstChild, nullptr);
        EXPECT_EQ(chunk.FirstChild->Tag, OBJ_HIDDEN);
        // The child's position proves the skip: chunk at 6, its 6-byte header, then ownBytes.
        EXPECT_EQ(chunk.FirstChild->Position, 6 + 6 + c.ownBytes);
        EXPECT_EQ(chunk.FirstChild->NextSibling, nullptr);
        // The chunk must also end where its size says, which leaves OBJ_FROZEN as its sibling, not
        // its child.
        ASSERT_NE(chunk.NextSibling, nullptr);
        EXPECT_EQ(chunk.NextSibling->Tag, OBJ_FROZEN);
    }
}

TEST(ChunkTree, FaceArrayGroupsFollowTheFaces) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).BeginFaces({{0, 1, 2, 0}, {2, 1, 3, 0}, {3, 4, 5, 0}});
    w.MatGroup("Red", {0, 2}).SmoothGroups({1, 1, 2}).End().End();
    LoadedFile loaded(w);

    // FACE_ARRAY data is 2 + 3 * 8 = 26 bytes, so the material group starts at 6 + 6 + 26 = 38.
    // With its header, that group holds "Red" and its NUL (4), a count (2) and two face indices
    // (4), making 16, so the smoothing chunk is at 54.
    EXPECT_EQ(Describe(loaded.Root()), "4D4D@0(4120@6(4130@38 4150@54))");
}

TEST(ChunkTree, UnknownTagIsALeafWhateverItHolds) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(POINT_ARRAY).Leaf(MDATA).Leaf(MDATA).End().Leaf(OBJ_HIDDEN).End();
    LoadedFile loaded(w);

    // POINT_ARRAY takes no children: the two MDATA headers are skipped as its data, so its 6 + 12
    // = 18 bytes end at 24, where OBJ_HIDDEN becomes the root's next child.
    EXPECT_EQ(Describe(loaded.Root()), "4D4D@0(4110@6 4010@24)");
}

TEST(ChunkTree, ExtraDataEntryKeepsOnlyItsExtraDataChunks) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(XDATA_ENTRY);
    w.Name(XDATA_STRING, "app");
    w.Begin(XDATA_STRING).EndWithSize(1000); // reaches past the entry: dropped, header passed
    w.Name(XDATA_APPNAME, "more");
    w.ColorF(1, 0, 0); // any other tag ends the entry here
    w.Name(XDATA_STRING, "skipped");
    w.End().Leaf(OBJ_HIDDEN).End();
    LoadedFile loaded(w);

    // "app" at 12 is 10 bytes long. The oversized chunk at 22 is dropped and only its 6-byte
    // header is passed, so the app name sits at 28 and ends at 39. The color chunk there ends the
    // entry, and the entry's own size still carries reading to 71.
    EXPECT_EQ(Describe(loaded.Root()), "4D4D@0(8001@6(8003@12 8002@28) 4010@71)");
}

TEST(ChunkTree, RootWithAnotherTagGivesAnEmptyFile) {
    ChunkWriter w;
    w.Raw({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0});
    LoadedFile loaded(w);

    // A root with any other tag gets no children, zero meshes and zero materials, and
    // GetMaterial(0) returns null instead of raising.
    EXPECT_EQ(loaded.Root().Tag, 0x5089);
    EXPECT_EQ(loaded.Root().FirstChild, nullptr);
    EXPECT_EQ(loaded.file.Objects().GetMeshCount(), 0);
    EXPECT_EQ(loaded.file.Materials().GetCount(), 0);
    EXPECT_EQ(loaded.file.Materials().GetMaterial(0), nullptr);
}

TEST(ChunkTree, AcceptsTheThreeRootTags) {
    for (uint16_t tag : {M3DMAGIC, CMAGIC, MLIBMAGIC}) {
        ChunkWriter w;
        w.Begin(tag).Leaf(MDATA).End();
        LoadedFile loaded(w);
        EXPECT_NE(loaded.Root().FirstChild, nullptr) << tag;
    }
}

TEST(ChunkTree, TruncatedFilesRaiseStreamReadError) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(M3D_VERSION).I32(3).End().Leaf(MDATA).End();
    const std::vector<uint8_t>& bytes = w.Bytes();

    // The cuts fall in the root header (0, 5), in M3D_VERSION's header (9) and in MDATA's header
    // at 16 (21).
    for (size_t cut : {size_t{0}, size_t{5}, size_t{6 + 3}, size_t{16 + 5}}) {
        SCOPED_TRACE(cut);
        auto stream = w.Stream(cut);
        TFile3DS file;
        EXPECT_EQ(ErrorOf([&] { file.LoadFromStream(*stream); }), kStreamReadError);
    }
    // A root claiming more than the file holds fails after the last real chunk, which stays read.
    ChunkWriter longer;
    // The root claims 100 bytes beyond the file; MDATA is read, and the next header runs out of
    // stream.
    longer.Begin(M3DMAGIC).Leaf(MDATA).EndWithSize(static_cast<uint32_t>(bytes.size()) + 100);
    auto stream = longer.Stream();
    TFile3DS file;
    EXPECT_EQ(ErrorOf([&] { file.LoadFromStream(*stream); }), kStreamReadError);
    // The tree read before the failure stays in the database.
    EXPECT_EQ(Describe(*file.Database().RootChunk), "4D4D@0(3D3D@6)");
}

TEST(ChunkTree, BytesAfterTheRootAreNeverRead) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Leaf(MDATA).End().Raw({0x3D, 0x3D, 0xFF, 0xFF});
    LoadedFile loaded(w);
    // The root's size ends at 12; the four bytes after it look like another header but are never
    // read.
    EXPECT_EQ(Describe(loaded.Root()), "4D4D@0(3D3D@6)");
}

// A leaf must move the reading forward by a skip that a signed 32-bit seek can make.
TEST(ChunkTree, LeafSizesThatCannotMoveForwardAreInvalid) {
    const std::string invalid = Reader3DSError(const3ds::error3ds_invalid_chunk);
    struct Case {
        uint32_t size;
        std::string error;
    };
    // Sizes below 6 would not move past the header, and 0x80000006 would need a skip of 2^31, one
    // more than a signed 32-bit seek allows; a size of 6 is a header with empty data.
    const Case cases[] = {
        {0, invalid}, {5, invalid},     {0x80000006, invalid}, {0xFFFFFFFF, invalid},
        {6, ""},      {0x80000005, ""}, // a skip of 2^31 - 1 still fits and ends the root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ChunkWriter w;
        w.Begin(M3DMAGIC).Begin(POINT_ARRAY).EndWithSize(c.size).Leaf(OBJ_HIDDEN).End();
        auto stream = w.Stream();
        TFile3DS file;
        EXPECT_EQ(ErrorOf([&] { file.LoadFromStream(*stream); }), c.error);
    }
}

TEST(ChunkTree, ChunkEndingAtTwoGigabytesOrBeyondHasNoChildren) {
    ChunkWriter w;
    // The root claims to end at 2^31, so none of its children is read, yet loading still succeeds.
    w.Begin(M3DMAGIC).Leaf(MDATA).EndWithSize(0x80000000);
    LoadedFile loaded(w);
    EXPECT_EQ(loaded.Root().FirstChild, nullptr);
}

// 64 MDATA levels under the root load, and a 65th raises the invalid chunk error.
TEST(ChunkTree, NestingIsBoundedAtSixtyFourLevels) {
    auto nested = [](int levels) {
        ChunkWriter w;
        w.Begin(M3DMAGIC);
        for (int i = 0; i < levels; ++i) {
            w.Begin(MDATA);
        }
        // levels + 1 closes the root as well.
        for (int i = 0; i <= levels; ++i) {
            w.End();
        }
        return w;
    };
    {
        LoadedFile loaded(nested(64));
        EXPECT_NE(FindChunk(&loaded.Root(), MDATA), nullptr);
    }
    auto stream = nested(65).Stream();
    TFile3DS file;
    EXPECT_EQ(ErrorOf([&] { file.LoadFromStream(*stream); }),
              Reader3DSError(const3ds::error3ds_invalid_chunk));
}

TEST(ChunkTree, ManySiblingsLoadAndReleaseWithoutDeepRecursion) {
    ChunkWriter w;
    w.Begin(M3DMAGIC);
    for (int i = 0; i < 300000; ++i) {
        w.Leaf(OBJ_HIDDEN);
    }
    w.End();
    auto stream = w.Stream();
    auto file = TFile3DS::CreateFromStream(*stream);
    int count = 0;
    for (TChunk3DS* c = file->Database().RootChunk->FirstChild.get(); c; c = c->NextSibling.get()) {
        ++count;
    }
    EXPECT_EQ(count, 300000);
    file.reset(); // releases the chain; recursion per sibling would overflow the stack
}

TEST(ChunkTree, LoadingAgainReplacesTheTree) {
    ChunkWriter first;
    first.Begin(M3DMAGIC)
        .Begin(MDATA)
        .Named(NAMED_OBJECT, "A")
        .Leaf(N_TRI_OBJECT)
        .End()
        .End()
        .End();
    ChunkWriter second;
    second.Begin(M3DMAGIC).Leaf(KFDATA).End();
    LoadedFile loaded(first);
    ASSERT_NE(loaded.file.Objects().GetMesh(0), nullptr);

    auto stream = second.Stream();
    // A second load on the same object replaces the tree and takes the new stream; the meshes from
    // the first load are gone.
    loaded.file.LoadFromStream(*stream);
    EXPECT_EQ(loaded.file.Stream(), stream.get());
    EXPECT_EQ(Describe(loaded.Root()), "4D4D@0(B000@6)");
    EXPECT_EQ(loaded.file.Objects().GetMeshCount(), 0);

    // Clear() drops the tree but keeps the stream the object points at.
    loaded.file.Clear();
    EXPECT_EQ(loaded.file.Database().RootChunk, nullptr);
    EXPECT_EQ(loaded.file.Stream(), stream.get());
}

// ---- The keyframer pass ----

// An object node with an optional NODE_ID and INSTANCE_NAME.
void ObjectNode(ChunkWriter& w, int id, const std::string& name, int16_t parent,
                const std::string& instance = "") {
    w.Begin(OBJECT_NODE_TAG);
    // A negative id writes no NODE_ID chunk, which is what the renumbering case needs.
    if (id >= 0) {
        w.Begin(NODE_ID).I16(static_cast<int16_t>(id)).End();
    }
    w.Begin(NODE_HDR).Str(name).U16(0).U16(0).I16(parent).End();
    if (!instance.empty()) {
        w.Name(INSTANCE_NAME, instance);
    }
    w.End();
}

// The PARENT_NAME text under each node's NODE_HDR, "-" for none.
std::vector<std::string> ParentNames(TChunk3DS& root) {
    std::vector<std::string> names;
    TChunk3DS* keyframer = FindChunk(&root, KFDATA);
    for (TChunk3DS* node = keyframer->FirstChild.get(); node; node = node->NextSibling.get()) {
        TChunk3DS* parent = FindChunk(FindChunk(node, NODE_HDR), PARENT_NAME);
        // A PARENT_NAME chunk with no record counts as none as well.
        const TName3DS* name = parent ? ChunkRecord<TName3DS>(*parent) : nullptr;
        names.push_back(name ? name->Text : "-");
    }
    return names;
}

TEST(KeyframerPass, NamesEachNodesParentWithItsInstance) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(KFDATA);
    ObjectNode(w, 5, "Arm", -1, "L");
    ObjectNode(w, 9, "Hand", 5);
    ObjectNode(w, 3, "Lost", 7); // no node has id 7
    ObjectNode(w, 4, "Finger", 9);
    w.End().End();
    LoadedFile loaded(w);

    // Arm has instance L, so its child's parent name is "Arm.L". Lost points at id 7, which no
    // node has, and gets none. Finger's parent Hand has no instance, so its name stands alone.
    EXPECT_EQ(ParentNames(loaded.Root()), (std::vector<std::string>{"-", "Arm.L", "-", "Hand"}));
    // The new chunk is the last child of the NODE_HDR, and the NODE_ID data stays cached.
    TChunk3DS* hand = loaded.Root().FirstChild->FirstChild->NextSibling.get();
    TChunk3DS* header = FindChunk(hand, NODE_HDR);
    EXPECT_EQ(header->FirstChild->Tag, PARENT_NAME);
    // The NODE_ID record read during the pass stays on the chunk afterwards.
    EXPECT_NE(ChunkRecord<TInt16Value3DS>(*FindChunk(hand, NODE_ID)), nullptr);
}

TEST(KeyframerPass, NodesAreRenumberedWhenOneHasNoId) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(KFDATA);
    ObjectNode(w, -1, "Base", -1); // becomes 0
    ObjectNode(w, 1, "Top", 0);    // stays at 1 in list order; its parent 0 is Base
    w.End().End();
    LoadedFile loaded(w);

    EXPECT_EQ(ParentNames(loaded.Root()), (std::vector<std::string>{"-", "Base"}));
}

TEST(KeyframerPass, ParentNameFromTheFileGetsTheNewText) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(KFDATA);
    ObjectNode(w, 1, "Body", -1);
    w.Begin(OBJECT_NODE_TAG).Begin(NODE_ID).I16(2).End();
    w.Begin(NODE_HDR).Str("Head").U16(0).U16(0).I16(1).Name(PARENT_NAME, "Old").End();
    w.End().End().End();
    LoadedFile loaded(w);

    EXPECT_EQ(ParentNames(loaded.Root()), (std::vector<std::string>{"-", "Body"}));
    TChunk3DS* header =
        FindChunk(loaded.Root().FirstChild->FirstChild->NextSibling.get(), NODE_HDR);
    // The file's own PARENT_NAME keeps its place and now holds "Body"; no second one is appended.
    EXPECT_EQ(header->FirstChild->NextSibling, nullptr); // replaced, not added
}

TEST(KeyframerPass, TruncatedNodeHeaderFailsTheLoad) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(KFDATA).Begin(OBJECT_NODE_TAG).Begin(NODE_HDR).Str("Arm");
    w.End().End().End().End(); // flags and parent missing
    auto stream = w.Stream();
    TFile3DS file;
    // NODE_HDR ends after the name, so the pass's read of the flags and parent raises, and the
    // whole load fails.
    EXPECT_EQ(ErrorOf([&] { file.LoadFromStream(*stream); }), kStreamReadError);
}

} // namespace
} // namespace quorvane::test
