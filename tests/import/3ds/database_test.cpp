// Chunk operations, the named lists of the database, the queries on them and the messages.

#include "chunk_writer.h"
#include "import/3ds/chunk_data.h"
#include "import/3ds/database.h"
#include "import/3ds/file.h"
#include "reader_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane::test {
namespace {

std::unique_ptr<TChunk3DS> NewChunk(uint16_t tag) {
    std::unique_ptr<TChunk3DS> chunk;
    InitChunk(chunk);
    chunk->Tag = tag;
    return chunk;
}

std::vector<uint16_t> ChildTags(const TChunk3DS& parent) {
    std::vector<uint16_t> tags;
    for (const TChunk3DS* c = parent.FirstChild.get(); c; c = c->NextSibling.get()) {
        tags.push_back(c->Tag);
    }
    return tags;
}

// AddChildOrdered keeps a parent's children running from high to low sort numbers: it inserts the
// new chunk before the first existing child whose number is lower, and appends it when none is
// lower. Children of equal number therefore keep file order, and a chunk of number 0 always goes
// after everything.
TEST(ChunkOperations, AddChildOrderedRunsFromHighToLowSortNumbers) {
    ASSERT_EQ(ChunkSortOrder(M3D_VERSION), 5);
    ASSERT_EQ(ChunkSortOrder(MDATA), 6);
    ASSERT_EQ(ChunkSortOrder(KFDATA), 7);
    ASSERT_EQ(ChunkSortOrder(M3DMAGIC), 4);
    ASSERT_EQ(ChunkSortOrder(PARENT_NAME), 0);
    ASSERT_EQ(ChunkSortOrder(LIGHT_NODE_TAG), 0);

    // Each case starts from the listed children, added in order with plain AddChild, then adds one
    // chunk with AddChildOrdered and compares the resulting sibling tags.
    struct Case {
        const char* name;
        std::vector<uint16_t> existing; // appended in this order
        uint16_t added;
        std::vector<uint16_t> expected;
    };
    // Traced with the numbers above: adding MDATA (6) to 5, 6, 7 stops at 5, the first lower
    // number. Adding M3DMAGIC (4) finds nothing lower and appends. Adding MDATA to 7, 6, 5 passes
    // the equal 6 and stops at 5. Adding PARENT_NAME (0) to 0, 7, 5 finds nothing below 0 and
    // appends.
    const Case cases[] = {
        {"no children", {}, MDATA, {MDATA}},
        {"before the first lower number",
         {M3D_VERSION, MDATA, KFDATA},
         MDATA,
         {MDATA, M3D_VERSION, MDATA, KFDATA}},
        {"after the last when none is lower",
         {M3D_VERSION, MDATA, KFDATA},
         M3DMAGIC,
         {M3D_VERSION, MDATA, KFDATA, M3DMAGIC}},
        {"after equal numbers",
         {KFDATA, MDATA, M3D_VERSION},
         MDATA,
         {KFDATA, MDATA, MDATA, M3D_VERSION}},
        {"sort number 0 goes last",
         {PARENT_NAME, KFDATA, M3D_VERSION},
         PARENT_NAME,
         {PARENT_NAME, KFDATA, M3D_VERSION, PARENT_NAME}},
    };
    // Every case builds a fresh parent, so no children leak from one case into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChunk3DS parent;
        for (uint16_t tag : c.existing) {
            AddChild(parent, NewChunk(tag));
        }
        AddChildOrdered(parent, NewChunk(c.added));
        // ChildTags lists only the direct children of parent, so this checks sibling order alone.
        EXPECT_EQ(ChildTags(parent), c.expected);
    }
}

// The tree holds MDATA twice and KFDATA twice, at different depths, so each query below has to
// choose between a nested match and a later sibling.
TEST(ChunkOperations, FindChunkSearchesTheSubtreeAndFindNextChunkTheSiblings) {
    // root(A(B(MDATA)) MDATA(KFDATA) KFDATA)
    TChunk3DS root;
    root.Tag = M3DMAGIC;
    AddChild(root, NewChunk(MAT_ENTRY));
    AddChild(*root.FirstChild, NewChunk(MAT_TEXMAP));
    AddChild(*root.FirstChild->FirstChild, NewChunk(MDATA));
    AddChild(root, NewChunk(MDATA));
    AddChild(*root.FirstChild->NextSibling, NewChunk(KFDATA));
    AddChild(root, NewChunk(KFDATA));
    TChunk3DS* entry = root.FirstChild.get();
    TChunk3DS* secondData = entry->NextSibling.get();
    TChunk3DS* lastKeyframer = secondData->NextSibling.get();

    // FindChunk also matches the chunk it starts from.
    EXPECT_EQ(FindChunk(&root, M3DMAGIC), &root);
    // The nested MDATA under MAT_ENTRY is found before root's own MDATA child, so the search goes
    // fully into a child before moving on to that child's later siblings.
    EXPECT_EQ(FindChunk(&root, MDATA), entry->FirstChild->FirstChild.get()); // depth first
    EXPECT_EQ(FindChunk(&root, KFDATA), secondData->FirstChild.get());
    EXPECT_EQ(FindChunk(entry, KFDATA), nullptr); // never a later sibling
    EXPECT_EQ(FindChunk(nullptr, MDATA), nullptr);

    // FindNextChunk looks only at the siblings after the given chunk. Its own children are not
    // searched, so MAT_TEXMAP under entry is not found.
    EXPECT_EQ(FindNextChunk(entry, MDATA), secondData);
    EXPECT_EQ(FindNextChunk(entry, KFDATA), lastKeyframer); // never a descendant
    EXPECT_EQ(FindNextChunk(entry, MAT_TEXMAP), nullptr);
    EXPECT_EQ(FindNextChunk(nullptr, MDATA), nullptr);
}

// Releasing a chunk also frees every sibling linked after it, and it resets the owning pointer to
// null.
TEST(ChunkOperations, ReleaseChunkReleasesTheFollowingSiblingsToo) {
    TChunk3DS parent;
    for (int i = 0; i < 3; ++i) {
        AddChild(parent, NewChunk(MDATA));
    }
    ReleaseChunk(parent.FirstChild);
    EXPECT_EQ(parent.FirstChild, nullptr);

    // A chain far longer than the stack could hold one frame per chunk.
    std::unique_ptr<TChunk3DS> chain = NewChunk(MDATA);
    TChunk3DS* last = chain.get();
    for (int i = 0; i < 1000000; ++i) {
        last->NextSibling = NewChunk(MDATA);
        last = last->NextSibling.get();
    }
    ReleaseChunk(chain);
    EXPECT_EQ(chain, nullptr);
}

// InitChunkList gives a list whose Count and List size both equal the requested number, with null
// chunks in every slot. Calling it again on an existing list yields the new size. ReleaseChunkList
// nulls the pointer.
TEST(ChunkLists, InitAndRelease) {
    std::unique_ptr<TNamedChunkList3DS> list;
    InitChunkList(list, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count, 0);
    EXPECT_TRUE(list->List.empty());
    InitChunkList(list, 3);
    EXPECT_EQ(list->Count, 3);
    EXPECT_EQ(list->List.size(), 3u);
    EXPECT_EQ(list->List[2].Chunk, nullptr);
    ReleaseChunkList(list);
    EXPECT_EQ(list, nullptr);
    ReleaseChunkList(list); // an absent list is left alone
}

// Names reads Count entries rather than List.size(), and it gives an empty vector for a null list.
std::vector<std::string> Names(const std::unique_ptr<TNamedChunkList3DS>& list) {
    std::vector<std::string> names;
    for (int32_t i = 0; list && i < list->Count; ++i) {
        names.push_back(list->List[static_cast<size_t>(i)].Name);
    }
    return names;
}

// Writes one MAT_ENTRY whose only sub-chunk is a MAT_NAME holding name.
void MaterialEntry(ChunkWriter& w, const std::string& name) {
    w.Begin(MAT_ENTRY).Name(MAT_NAME, name).End();
}

// Named objects of every kind (a mesh and a light alike) go into NamedObjects in file order. The
// material entries between them go only into MaterialEntries.
TEST(NamedLists, ObjectsAndMaterialsInFileOrder) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(MDATA);
    w.Named(NAMED_OBJECT, "Box").Leaf(N_TRI_OBJECT).End();
    // A direct light chunk with 12 zero bytes as its body.
    w.Named(NAMED_OBJECT, "Light").Begin(N_DIRECT_LIGHT).Zeros(12).End().End();
    MaterialEntry(w, "Steel");
    w.Named(NAMED_OBJECT, "Sphere").Leaf(N_TRI_OBJECT).End();
    MaterialEntry(w, "Glass");
    w.End().End();
    LoadedFile loaded(w);
    TDatabase3DS& db = loaded.file.Database();

    UpdateNamedObjectList(loaded.file, db);
    ASSERT_EQ(Names(db.NamedObjects), (std::vector<std::string>{"Box", "Light", "Sphere"}));
    EXPECT_EQ(db.NamedObjects->List[2].Chunk->Tag, NAMED_OBJECT);
    EXPECT_NE(db.NamedObjects->List[2].Chunk->Data, nullptr); // the name stays cached
    EXPECT_FALSE(db.ObjectsDirty);

    // GetMaterialCount builds the material list as it counts. GetChunkByIndex then returns that
    // list's chunks, and null for indexes outside 0..Count-1.
    EXPECT_EQ(GetMaterialCount(loaded.file, db), 2);
    EXPECT_EQ(Names(db.MaterialEntries), (std::vector<std::string>{"Steel", "Glass"}));
    EXPECT_EQ(GetChunkByIndex(loaded.file, db, 1), db.MaterialEntries->List[1].Chunk);
    EXPECT_EQ(GetChunkByIndex(loaded.file, db, 2), nullptr);
    EXPECT_EQ(GetChunkByIndex(loaded.file, db, -1), nullptr);
}

// In a material library, the entries directly under the MLIBMAGIC root are listed. An entry
// without MAT_NAME gets an empty name. The object list stays empty and dirty here.
TEST(NamedLists, MaterialLibraryListsTheEntriesUnderItsRoot) {
    ChunkWriter w;
    w.Begin(MLIBMAGIC);
    MaterialEntry(w, "Brick");
    w.Begin(MAT_ENTRY).Begin(MAT_DIFFUSE).Color24(1, 2, 3).End().End(); // no name
    w.End();
    LoadedFile loaded(w);
    TDatabase3DS& db = loaded.file.Database();

    EXPECT_EQ(GetMaterialCount(loaded.file, db), 2);
    EXPECT_EQ(Names(db.MaterialEntries), (std::vector<std::string>{"Brick", ""}));
    UpdateNamedObjectList(loaded.file, db);
    EXPECT_EQ(db.NamedObjects->Count, 0);
    EXPECT_TRUE(db.ObjectsDirty);
}

// A CMAGIC root without MDATA gives empty lists with both dirty flags set. The loop shows that a
// repeated call still creates the object list and changes none of this.
TEST(NamedLists, WithoutDataTheListsStayEmptyAndDirty) {
    ChunkWriter w;
    w.Begin(CMAGIC).Leaf(KFDATA).End();
    LoadedFile loaded(w);
    TDatabase3DS& db = loaded.file.Database();

    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(GetMaterialCount(loaded.file, db), 0);
        UpdateNamedObjectList(loaded.file, db);
        ASSERT_NE(db.NamedObjects, nullptr);
        EXPECT_EQ(db.NamedObjects->Count, 0);
        EXPECT_TRUE(db.ObjectsDirty);
        EXPECT_TRUE(db.MaterialsDirty);
    }
}

// A read error during the update leaves ObjectsDirty set. The list is already sized for both
// objects, but only the entries read before the error are filled.
TEST(NamedLists, ReadErrorLeavesTheListDirtyWithTheEntriesSoFar) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(MDATA);
    w.Named(NAMED_OBJECT, "A").End();
    const uint32_t second = w.Offset();
    w.Named(NAMED_OBJECT, "Bee").End();
    w.End().End();
    LoadedFile loaded(w);
    TDatabase3DS& db = loaded.file.Database();
    // The 6 is the chunk header (2-byte tag and 4-byte size). The 2 are half of the 4 bytes of
    // "Bee" and its NUL, so reading the name runs past the new end of the stream.
    loaded.stream->SetSize(second + 6 + 2); // the file changes behind the reader: "Bee" is cut

    // ErrorOf gives the text of the error the call raises, and an empty string when it raises
    // none.
    EXPECT_EQ(ErrorOf([&] { UpdateNamedObjectList(loaded.file, db); }), kStreamReadError);
    EXPECT_TRUE(db.ObjectsDirty);
    ASSERT_EQ(db.NamedObjects->Count, 2);
    EXPECT_EQ(db.NamedObjects->List[0].Name, "A");
    EXPECT_EQ(db.NamedObjects->List[1].Chunk, nullptr);
}

// A default TFile3DS has no database, so the chunk query raises invalid_database. The material and
// object lists report zero counts instead of raising.
TEST(Queries, RefuseDatabasesWithoutOrWithTheWrongRoot) {
    TFile3DS empty;
    EXPECT_EQ(ErrorOf([&] { GetChunkByIndex(empty, empty.Database(), 0); }),
              Reader3DSError(const3ds::error3ds_invalid_database));
    EXPECT_EQ(empty.Materials().GetCount(), 0);
    EXPECT_EQ(empty.Objects().GetMeshCount(), 0);

    // A root tag that is none of the database kinds is refused with wrong_database rather than
    // invalid_database.
    ChunkWriter w;
    w.Begin(0x4949).Zeros(10).End();
    LoadedFile other(w);
    EXPECT_EQ(ErrorOf([&] { GetChunkByIndex(other.file, other.file.Database(), 0); }),
              Reader3DSError(const3ds::error3ds_wrong_database));
}

// The message texts are pinned byte for byte, including the carriage return (0x0D) that joins
// their two lines.
TEST(Messages, AreTheExactTexts) {
    EXPECT_STREQ(const3ds::error3ds_no_mem, "Not enough memory to complete operation.");
    EXPECT_STREQ(const3ds::error3ds_invalid_chunk,
                 "An invalid Chunk structure was encountered while reading\x0D"
                 "the database. Usually caused by a corrupt database or file.");
    EXPECT_STREQ(const3ds::error3ds_invalid_database,
                 "The database passed as an argument has not be created yet.");
    EXPECT_STREQ(const3ds::error3ds_wrong_database,
                 "The database passed as an argument is the wrong kind of\x0D"
                 "database for this function.");
    EXPECT_STREQ(const3ds::error3ds_wrong_object,
                 "The Name passed to the functions exists but is not the type of object asked "
                 "for.\x0D"
                 "For example asking for a mesh object with the GetCameraByName3DS function.");
    // ShowErrorFormatted puts the number into the message, and both calls raise an error whose
    // text starts with "E3DSError: ".
    EXPECT_EQ(ErrorOf([] { ShowErrorFormatted(const3ds::error3ds_invalid_index, 7); }),
              "E3DSError: Invalid index 7.");
    EXPECT_EQ(ErrorOf([] { ShowError(const3ds::error3ds_no_mem); }),
              "E3DSError: Not enough memory to complete operation.");
}

} // namespace
} // namespace quorvane::test
