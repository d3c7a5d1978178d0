// Chunk data records: lazy and cached reads, the primitive reads, counted arrays and their
// bounds, key headers, tracks and the records of several fields.

#include "chunk_writer.h"
#include "import/3ds/chunk_data.h"
#include "import/3ds/file.h"
#include "reader_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvane::test {
namespace {

// A file whose root holds the one chunk that body writes; Chunk() is that chunk.
struct OneChunk : LoadedFile {
    // Loads the written bytes through LoadedFile, which builds the tree without reading chunk
    // data; the root's first child sits at offset 6, and its own data starts at 12.
    explicit OneChunk(const ChunkWriter& w) : LoadedFile(w) {}
    TChunk3DS& Chunk() { return *Root().FirstChild; }
    // Reads the record of Chunk() from the same stream and returns what the chunk then holds,
    // which is null for tags that have no record.
    TChunkData3DS* Read() {
        ReadChunkData(file, Chunk());
        return Chunk().Data.get();
    }
};

// Wraps whatever body writes in an M3DMAGIC root chunk that End() closes over all of it.
ChunkWriter InRoot(const std::function<void(ChunkWriter&)>& body) {
    ChunkWriter w;
    w.Begin(M3DMAGIC);
    body(w);
    return std::move(w.End());
}

// A chunk that the tree never reads, so that it may be broken: the root claims only its own
// header, and the node of the chunk after it is made by hand from that chunk's header.
struct LooseChunk : LoadedFile {
    explicit LooseChunk(const std::function<void(ChunkWriter&)>& body) : LoadedFile(Written(body)) {
        // The stream is placed on the chunk header by hand because the tree, told the root ends at
        // byte 6, never visits it; Position, Tag and Size then come from the bytes body wrote,
        // whatever they claim.
        stream->SetPosition(6);
        chunk.Position = 6;
        chunk.Tag = file.ReadWord();
        chunk.Size = file.ReadCardinal();
    }
    static ChunkWriter Written(const std::function<void(ChunkWriter&)>& body) {
        ChunkWriter w;
        w.Begin(M3DMAGIC);
        body(w);
        // A root size of 6 covers only the root's own header, so loading stops before the broken
        // chunk.
        return std::move(w.EndWithSize(6));
    }
    TChunk3DS chunk;
};

// Bytes behind a 6-byte header that is not a 3DS root, for the primitive reads.
struct Primitives : LoadedFile {
    // The tag bytes 'X','X' match no root tag, so loading builds no children and the bytes after
    // the header are left for direct reads.
    explicit Primitives(const std::vector<uint8_t>& bytes)
        : LoadedFile(ChunkWriter().Raw({'X', 'X', 0, 0, 0, 0}).Raw(bytes)) {
        stream->SetPosition(6);
    }
    // Bytes read since the payload start; for example, 1 after an empty string's NUL.
    int64_t Consumed() { return stream->Position() - 6; }
};

TEST(ChunkData, IsReadOnceAndKeptUntilFreed) {
    OneChunk one(InRoot([](ChunkWriter& w) { w.Points({{1, 2, 3}}); }));
    EXPECT_EQ(one.Chunk().Data, nullptr); // loading reads headers only

    // The first read fills the record from the file: one point at (1, 2, 3).
    ASSERT_NE(one.Read(), nullptr);
    // Change the file behind the reader: a cached record is not read again.
    one.stream->Memory()[6 + 8] = 0;
    // Offsets 14 to 17 (chunk at 6, 6-byte header, 2-byte count) are the first point's X; zeroing
    // all four makes a fresh read give 0.0f.
    one.stream->Memory()[6 + 9] = 0;
    one.stream->Memory()[6 + 10] = 0;
    one.stream->Memory()[6 + 11] = 0;
    // Any stream move by the second Read() would show as a position other than 3.
    one.stream->SetPosition(3);
    one.Read();
    EXPECT_EQ(one.stream->Position(), 3);
    EXPECT_EQ(ChunkRecord<TPointArray3DS>(one.Chunk())->Points[0].X, 1.0f);

    // Freeing drops the cached record, so the next Read() goes back to the file and sees the
    // zeroed X.
    FreeChunkData(one.Chunk());
    EXPECT_EQ(one.Chunk().Data, nullptr);
    one.Read();
    EXPECT_EQ(ChunkRecord<TPointArray3DS>(one.Chunk())->Points[0].X, 0.0f);
}

TEST(ChunkData, ValuesAreLittleEndianWhateverTheHost) {
    OneChunk one(InRoot([](ChunkWriter& w) {
        // The first X is given as raw bytes in file order and must come out as 1.0f, so the byte
        // order is checked without going through F32().
        w.Begin(POINT_ARRAY).U16(2).Raw({0x00, 0x00, 0x80, 0x3F}).F32(-2.5f).F32(1e-3f);
        w.F32(4).F32(5).F32(6).End();
    }));
    one.Read();
    const TPointArray3DS& points = *ChunkRecord<TPointArray3DS>(one.Chunk());
    ASSERT_EQ(points.Count, 2);
    ASSERT_EQ(points.Points.size(), 2u);
    EXPECT_EQ(points.Points[0].X, 1.0f);
    EXPECT_EQ(points.Points[0].Y, -2.5f);
    EXPECT_EQ(points.Points[0].Z, 1e-3f);
    EXPECT_EQ(points.Points[1].Z, 6.0f);
}

TEST(ChunkData, ArraysOfEveryKind) {
    OneChunk faces(InRoot([](ChunkWriter& w) { w.Faces({{1, 2, 3, 0x8007}, {65535, 0, 9, 1}}); }));
    faces.Read();
    const auto& f = ChunkRecord<TFaceArray3DS>(faces.Chunk())->Faces;
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].V3, 3);
    // 0x8007 keeps its high bit and V1 of 65535 keeps all 16 bits, so face fields are read as full
    // unsigned 16-bit values.
    EXPECT_EQ(f[0].Flag, 0x8007);
    EXPECT_EQ(f[1].V1, 65535);

    OneChunk uv(InRoot([](ChunkWriter& w) { w.TexVerts({{0.25f, 0.75f}}); }));
    uv.Read();
    EXPECT_EQ(ChunkRecord<TTexVerts3DS>(uv.Chunk())->TexVerts[0].V, 0.75f);

    OneChunk flags(
        InRoot([](ChunkWriter& w) { w.Begin(POINT_FLAG_ARRAY).U16(1).U16(0xBEEF).End(); }));
    flags.Read();
    EXPECT_EQ(ChunkRecord<TPointFlagArray3DS>(flags.Chunk())->Flags[0], 0xBEEF);
}

TEST(ChunkData, EmptyCountsReadOnlyTheCount) {
    OneChunk points(InRoot([](ChunkWriter& w) { w.Begin(POINT_ARRAY).U16(0).End(); }));
    points.Read();
    EXPECT_TRUE(ChunkRecord<TPointArray3DS>(points.Chunk())->Points.empty());
    // Chunk at 6, 6-byte header and 2-byte count: the read stops at 14 with nothing allocated.
    EXPECT_EQ(points.stream->Position(), 6 + 6 + 2);

    // A material group of count 0: the name and the count, nothing after them.
    OneChunk group(
        InRoot([](ChunkWriter& w) { w.Begin(MSH_MAT_GROUP).Str("Wood").U16(0).U16(7).End(); }));
    group.Read();
    const TMshMatGroup3DS& g = *ChunkRecord<TMshMatGroup3DS>(group.Chunk());
    EXPECT_EQ(g.MatName, "Wood");
    EXPECT_EQ(g.Count, 0);
    EXPECT_TRUE(g.Faces.empty());
    // "Wood" with its NUL is 5 bytes; the trailing U16(7) stays unread because a count of 0 means
    // no faces follow.
    EXPECT_EQ(group.stream->Position(), 6 + 6 + 5 + 2);
}

TEST(ChunkData, SmoothGroupCountsWholeEntriesOfThePayload) {
    struct Case {
        uint32_t entries;
        uint32_t extra;
    };
    // The count is the payload size divided by 4, rounded down: {2, 3} has 11 payload bytes and
    // gives 2 entries, and {1, 1} has 5 and gives 1.
    for (const Case c : {Case{0, 0}, Case{3, 0}, Case{2, 3}, Case{1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries and " << c.extra << " bytes");
        OneChunk one(InRoot([&](ChunkWriter& w) {
            w.Begin(SMOOTH_GROUP);
            for (uint32_t i = 0; i < c.entries; ++i) {
                // Shifting 0x10001 by the index makes every entry distinct, so the last one proves
                // the order.
                w.U32(0x10001u << i);
            }
            w.Zeros(c.extra).End();
        }));
        one.Read();
        const TSmoothGroup3DS& groups = *ChunkRecord<TSmoothGroup3DS>(one.Chunk());
        EXPECT_EQ(groups.Count, c.entries);
        ASSERT_EQ(groups.Groups.size(), c.entries);
        if (c.entries > 0) {
            EXPECT_EQ(groups.Groups.back(), 0x10001u << (c.entries - 1));
        }
        EXPECT_EQ(one.stream->Position(), 6 + 6 + 4 * c.entries); // the rest is not read
    }
}

TEST(ChunkData, SmoothGroupKeepsMoreThan65535Entries) {
    OneChunk one(InRoot([](ChunkWriter& w) { w.Begin(SMOOTH_GROUP).Zeros(4 * 70000).End(); }));
    one.Read();
    // 70000 is above what a 16-bit count can hold, so a count cut to 16 bits would fail here.
    EXPECT_EQ(ChunkRecord<TSmoothGroup3DS>(one.Chunk())->Count, 70000u);
    EXPECT_EQ(ChunkRecord<TSmoothGroup3DS>(one.Chunk())->Groups.size(), 70000u);
}

// Counts and sizes from the file never allocate more than the stream can fill.
TEST(ChunkData, CountsBeyondTheStreamRaiseBeforeAllocating) {
    struct Case {
        const char* name;
        std::function<void(ChunkWriter&)> chunk;
    };
    // Each case declares more than the bytes behind it. Three points need 36 bytes and have 30.
    // The 65535 faces and 9000 group faces have none. The size-only cases claim gigabytes the
    // stream lacks, and 0x40000000 hide keys find none to read.
    const Case cases[] = {
        {"points cut short", [](ChunkWriter& w) { w.Begin(POINT_ARRAY).U16(3).Zeros(30).End(); }},
        {"faces", [](ChunkWriter& w) { w.Begin(FACE_ARRAY).U16(65535).End(); }},
        {"group faces", [](ChunkWriter& w) { w.Begin(MSH_MAT_GROUP).Str("m").U16(9000).End(); }},
        {"smooth groups", [](ChunkWriter& w) { w.Begin(SMOOTH_GROUP).EndWithSize(0x7FFFFFF0); }},
        {"raw block", [](ChunkWriter& w) { w.Begin(PROC_DATA).EndWithSize(0xFFFFFFF0); }},
        {"unknown tag", [](ChunkWriter& w) { w.Begin(0x1234).EndWithSize(0xFFFFFFFF); }},
        {"track keys",
         [](ChunkWriter& w) { w.Begin(POS_TRACK_TAG).U16(0).U32(0).U32(0).U32(0xFFFFFFFF).End(); }},
        {"hide keys",
         [](ChunkWriter& w) {
             w.Begin(HIDE_TRACK_TAG).U16(0).U32(0).U32(0).U32(0x40000000).End();
         }},
        {"name without its NUL",
         [](ChunkWriter& w) {
             w.Begin(MAT_NAME).Raw({'a', 'b'}).End();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LooseChunk loose(c.chunk);
        EXPECT_EQ(ErrorOf([&] { ReadChunkData(loose.file, loose.chunk); }), kStreamReadError);
    }
}

TEST(ChunkData, RecordIsAttachedBeforeItsFieldsAreRead) {
    OneChunk one(InRoot([](ChunkWriter& w) { w.Begin(POINT_ARRAY).U16(4).Zeros(12).End(); }));
    // Four points need 48 bytes, but only 12 follow the count, so the read fails partway.
    EXPECT_EQ(ErrorOf([&] { one.Read(); }), kStreamReadError);
    // The chunk keeps what was read until it is freed with the tree.
    ASSERT_NE(ChunkRecord<TPointArray3DS>(one.Chunk()), nullptr);
    // The count was already set when the points ran out, which shows the record is attached to the
    // chunk before its arrays are read.
    EXPECT_EQ(ChunkRecord<TPointArray3DS>(one.Chunk())->Count, 4);

    // A name record appears only once its text is whole.
    LooseChunk name([](ChunkWriter& w) { w.Begin(MAT_NAME).Raw({'a'}).End(); });
    EXPECT_EQ(ErrorOf([&] { ReadChunkData(name.file, name.chunk); }), kStreamReadError);
    // Unlike the point array, a name that fails to read leaves Data null, not a partial record.
    EXPECT_EQ(name.chunk.Data, nullptr);
}

TEST(ChunkData, NamesContainersAndUnknownTags) {
    OneChunk object(
        InRoot([](ChunkWriter& w) { w.Named(NAMED_OBJECT, "Teapot").Leaf(N_TRI_OBJECT).End(); }));
    object.Read();
    EXPECT_EQ(ChunkRecord<TName3DS>(object.Chunk())->Text, "Teapot");

    OneChunk container(InRoot([](ChunkWriter& w) { w.Begin(MDATA).Leaf(OBJ_HIDDEN).End(); }));
    // A container tag such as MDATA has no record: Read() yields null and its child is left to the
    // tree.
    EXPECT_EQ(container.Read(), nullptr);
    // An empty error text means the call raised nothing; reading the root's data does nothing
    // either.
    EXPECT_EQ(ErrorOf([&] { ReadChunkData(container.file, container.Root()); }), "");
    EXPECT_EQ(container.Root().Data, nullptr);

    OneChunk unknown(InRoot([](ChunkWriter& w) { w.Begin(0x1234).U32(0xA1B2C3D4).End(); }));
    unknown.Read();
    const TRawBlock3DS& raw = *ChunkRecord<TRawBlock3DS>(unknown.Chunk());
    EXPECT_EQ(raw.Size, 4u);
    // The raw block keeps the payload as it sits in the file: U32 writes little-endian, so
    // 0xA1B2C3D4 is stored low byte first.
    EXPECT_EQ(raw.Data, (std::vector<uint8_t>{0xD4, 0xC3, 0xB2, 0xA1}));

    OneChunk empty(InRoot([](ChunkWriter& w) { w.Leaf(0x1234); }));
    // An unknown tag with no payload gets no raw block at all.
    EXPECT_EQ(empty.Read(), nullptr);

    // A PARENT_NAME chunk from the file holds its text like any name.
    OneChunk parent(InRoot([](ChunkWriter& w) { w.Name(PARENT_NAME, "Torso"); }));
    parent.Read();
    EXPECT_EQ(ChunkRecord<TName3DS>(parent.Chunk())->Text, "Torso");
}

TEST(ChunkData, InitChunkDataCreatesTheEmptyRecordOfTheTag) {
    TChunk3DS chunk;
    chunk.Tag = POINT_ARRAY;
    chunk.Size = 100;
    // A Size of 100 does not fill the array; the new record has count 0 whatever the chunk's size.
    ASSERT_NE(InitChunkData(chunk), nullptr);
    EXPECT_EQ(ChunkRecord<TPointArray3DS>(chunk)->Count, 0);

    for (uint16_t none : {MAT_NAME, PARENT_NAME, MDATA, MAT_ENTRY}) {
        TChunk3DS c;
        c.Tag = none;
        c.Size = 20;
        // Names, containers and MAT_ENTRY get no record here, even though a PARENT_NAME read from
        // a file does get one.
        EXPECT_EQ(InitChunkData(c), nullptr) << none;
        EXPECT_EQ(c.Data, nullptr);
    }
    TChunk3DS unknown;
    unknown.Tag = 0x1234;
    unknown.Size = 10;
    ASSERT_NE(InitChunkData(unknown), nullptr);
    // The raw block is sized from the chunk: Size 10 minus the 6-byte header leaves 4 zeroed
    // bytes.
    EXPECT_EQ(ChunkRecord<TRawBlock3DS>(unknown)->Data, std::vector<uint8_t>(4, 0));
}

TEST(ChunkData, RecordsOfSeveralFieldsInFileOrder) {
    OneChunk view(
        InRoot([](ChunkWriter& w) { w.Begin(VIEW_LEFT).F32(7).F32(1).F32(2).F32(3).End(); }));
    view.Read();
    const auto& standard = *ChunkRecord<TViewStandard3DS>(view.Chunk());
    // The width comes first and the target's three coordinates follow, in file order.
    EXPECT_EQ(standard.ViewWidth, 7.0f);
    EXPECT_EQ(standard.ViewTargetCoord.Z, 3.0f);

    OneChunk user(InRoot([](ChunkWriter& w) {
        w.Begin(VIEW_USER).F32(7).F32(8).F32(9).F32(10).F32(1).F32(2).F32(3).End();
    }));
    user.Read();
    const auto& u = *ChunkRecord<TViewUser3DS>(user.Chunk());
    // BankAngle is the fourth float written, and the target starts at the fifth.
    EXPECT_EQ(u.BankAngle, 10.0f);
    EXPECT_EQ(u.ViewTargetCoord.X, 1.0f);

    OneChunk header(InRoot(
        [](ChunkWriter& w) { w.Begin(NODE_HDR).Str("Wheel").U16(0x4000).U16(3).I16(-1).End(); }));
    header.Read();
    const auto& node = *ChunkRecord<TNodeHdr3DS>(header.Chunk());
    EXPECT_EQ(node.ObjNameStr, "Wheel");
    EXPECT_EQ(node.Flags1, 0x4000);
    EXPECT_EQ(node.Flags2, 3);
    // ParentIndex is signed: -1 comes back as -1, not 65535.
    EXPECT_EQ(node.ParentIndex, -1);

    OneChunk info(InRoot([](ChunkWriter& w) {
        w.Begin(MESH_TEXTURE_INFO).U16(2);
        // Each of the 21 floats carries its own index as its value, so each expectation gives the
        // field's place; for example, XMatrix[11] == 17 puts the matrix at floats 6 to 17.
        for (int i = 0; i < 21; ++i) {
            w.F32(static_cast<float>(i));
        }
        w.End();
    }));
    info.Read();
    const auto& t = *ChunkRecord<TMeshTextureInfo3DS>(info.Chunk());
    EXPECT_EQ(t.MapType, 2);
    EXPECT_EQ(t.IconPos.Z, 4.0f);
    EXPECT_EQ(t.IconScaling, 5.0f);
    EXPECT_EQ(t.XMatrix[11], 17.0f);
    EXPECT_EQ(t.CylIconHeight, 20.0f);
    // 2 bytes of map type plus 21 four-byte floats make 86, counted from the data start at 12.
    EXPECT_EQ(info.stream->Position(), 6 + 6 + 86);

    OneChunk viewport(InRoot([](ChunkWriter& w) {
        w.Begin(VIEWPORT_DATA_3);
        for (int16_t i = 1; i <= 7; ++i) {
            w.I16(i);
        }
        w.F32(0.5f).F32(1).F32(2).F32(3).F32(4).F32(5).Str("Camera01").End();
    }));
    viewport.Read();
    const auto& v = *ChunkRecord<TViewportData3DS>(viewport.Chunk());
    // View is the seventh 16-bit value and VertAng the sixth float, both read before the camera
    // name.
    EXPECT_EQ(v.View, 7);
    EXPECT_EQ(v.VertAng, 5.0f);
    EXPECT_EQ(v.CamNameStr, "Camera01");
}

TEST(PrimitiveReads, StringsOfAnyLength) {
    Primitives empty({0, 'x'});
    // An empty string still consumes its NUL; the 'x' after it stays unread.
    EXPECT_EQ(empty.file.ReadString3DS(), "");
    EXPECT_EQ(empty.Consumed(), 1);

    // Longer than two steps of the working buffer.
    const std::string text(120, 'n');
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    bytes.push_back('z');
    Primitives longName(bytes);
    EXPECT_EQ(longName.file.ReadString3DS(), text);
    // 120 characters plus the NUL; the 'z' after them is the next byte read.
    EXPECT_EQ(longName.Consumed(), 121);
    EXPECT_EQ(longName.file.ReadByte(), 'z');

    Primitives unterminated({'a', 'b', 'c'});
    // With no NUL before the end, the read raises instead of returning part of a name.
    EXPECT_EQ(ErrorOf([&] { unterminated.file.ReadString3DS(); }), kStreamReadError);
}

TEST(PrimitiveReads, FixedSizesRaiseAtTheEnd) {
    Primitives bytes({0xFE, 0xFF, 0x01, 0x80});
    // Little-endian: bytes FE FF read as signed give -2, and 01 80 read as unsigned give 0x8001.
    EXPECT_EQ(bytes.file.ReadShort(), -2);
    EXPECT_EQ(bytes.file.ReadWord(), 0x8001);
    EXPECT_EQ(ErrorOf([&] { bytes.file.ReadByte(); }), kStreamReadError);
    // A zero-length read at the end of the stream raises nothing.
    EXPECT_EQ(ErrorOf([&] { bytes.file.ReadData(0, nullptr); }), "");

    Primitives three({1, 2, 3});
    // Three bytes cannot fill a 4-byte cardinal.
    EXPECT_EQ(ErrorOf([&] { three.file.ReadCardinal(); }), kStreamReadError);
}

// The flag bits choose which of the five values follow the frame and the flags.
TEST(PrimitiveReads, KeyHeaderValuesFollowTheirFlagBits) {
    struct Case {
        uint16_t flags;
        int64_t bytes;
        std::array<float, 5> values; // tension, continuity, bias, ease to, ease from
    };
    // After the 4-byte time and the 2-byte flags, each set bit among the low five reads the next
    // float in stream order. For example, 0x0005 sets bits 0 and 2, so tension gets 1, bias gets
    // 2, and 14 bytes are consumed; bit 5 (0x0020) reads nothing.
    const Case cases[] = {
        {0x0000, 6, {0, 0, 0, 0, 0}},  {0x001F, 26, {1, 2, 3, 4, 5}}, {0x0005, 14, {1, 0, 2, 0, 0}},
        {0x0018, 14, {0, 0, 0, 1, 2}}, {0x0020, 6, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ChunkWriter w;
        w.U32(42).U16(c.flags);
        // Six floats are written, one more than any case reads, so reading too far shows in
        // Consumed().
        for (int i = 1; i <= 6; ++i) {
            w.F32(static_cast<float>(i));
        }
        Primitives p(w.Bytes());
        const TKeyHeader3DS key = p.file.ReadKeyHeader();
        EXPECT_EQ(p.Consumed(), c.bytes);
        EXPECT_EQ(key.Time, 42u);
        EXPECT_EQ(key.RFlags, c.flags);
        EXPECT_EQ(
            (std::array<float, 5>{key.Tension, key.Continuity, key.Bias, key.EaseTo, key.EaseFrom}),
            c.values);
    }
}

TEST(ChunkData, TracksReadAKeyHeaderAndAValuePerKey) {
    OneChunk empty(
        InRoot([](ChunkWriter& w) { w.Begin(ROLL_TRACK_TAG).U16(0).U32(0).U32(0).U32(0).End(); }));
    empty.Read();
    EXPECT_TRUE(ChunkRecord<TFloatTrack3DS>(empty.Chunk())->KeyHdrList.empty());
    // The track header is a 2-byte flag field, two 4-byte values and a 4-byte key count: 14 bytes,
    // and no keys follow a count of 0.
    EXPECT_EQ(empty.stream->Position(), 6 + 6 + 14);

    OneChunk position(InRoot([](ChunkWriter& w) {
        w.Begin(POS_TRACK_TAG).U16(3).U32(0).U32(0).U32(2);
        w.U32(0).U16(0).F32(1).F32(2).F32(3);
        // The second key's flag 0x01 puts its tension of 0.5 before its three position values.
        w.U32(10).U16(0x01).F32(0.5f).F32(4).F32(5).F32(6).End();
    }));
    position.Read();
    const TPointTrack3DS& track = *ChunkRecord<TPointTrack3DS>(position.Chunk());
    EXPECT_EQ(track.TrackHdr.Flags, 3);
    ASSERT_EQ(track.Values.size(), 2u);
    EXPECT_EQ(track.KeyHdrList[1].Time, 10u);
    EXPECT_EQ(track.KeyHdrList[1].Tension, 0.5f);
    EXPECT_EQ(track.Values[1].Z, 6.0f);

    OneChunk morph(InRoot([](ChunkWriter& w) {
        w.Begin(MORPH_TRACK_TAG).U16(0).U32(0).U32(0).U32(1).U32(5).U16(0).Str("Blob").End();
    }));
    morph.Read();
    // A morph key's value is a NUL-terminated name, not numbers.
    EXPECT_EQ(ChunkRecord<TMorphTrack3DS>(morph.Chunk())->Values[0], "Blob");

    OneChunk hide(InRoot([](ChunkWriter& w) {
        // A hide key has only its key header, so the second key starts right after the first one's
        // 6 bytes.
        w.Begin(HIDE_TRACK_TAG).U16(0).U32(0).U32(0).U32(2).U32(1).U16(0).U32(9).U16(0).End();
    }));
    hide.Read();
    EXPECT_EQ(ChunkRecord<THideTrack3DS>(hide.Chunk())->KeyHdrList[1].Time, 9u);
}

} // namespace
} // namespace quorvane::test
