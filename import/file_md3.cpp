/*
 * Reads an MD3 model from a stream into TFileMD3's header, per-frame bones and tags, and
 * per-surface arrays. Each fixed-size record is decoded field by field from little-endian bytes,
 * either in blocks by ReadRecords or singly by ReadOne, so bytes a short stream does not deliver
 * decode as zero rather than failing. Before any array is sized, Reserve checks its count against
 * a per-array and a per-load limit. Surfaces are found by a running start position plus the
 * offsets in each surface header.
 */
#include "import/file_md3.h"

#include "import/little_endian.h"
#include "platform/exception.h"
#include "platform/streams.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

namespace {

// Each decoder below reads its record from a buffer of this many bytes, and FieldReader never
// checks the end, so a decoder and its size must agree.
constexpr int64_t kHeaderSize = 108;
constexpr int64_t kBoneSize = 56;
constexpr int64_t kTagSize = 112;
constexpr int64_t kMeshHeaderSize = 108;
constexpr int64_t kSkinSize = 68;
constexpr int64_t kFaceSize = 12;
constexpr int64_t kTexCoordSize = 8;
constexpr int64_t kVertexSize = 8;

// Reserve's limits: 256 MiB for one array and 1 GiB for one load, counted in bytes of the
// in-memory records, not the file's.
constexpr int64_t kMaxArrayBytes = int64_t{256} << 20;
constexpr int64_t kMaxTotalBytes = int64_t{1} << 30;

// Records are read and decoded this many at a time.
constexpr int64_t kBlockBytes = int64_t{64} << 10;

// Fields of a little-endian record, in order.
class FieldReader {
public:
    explicit FieldReader(const uint8_t* data) : p_(data) {}

    int32_t I32() { return Advance(LoadI32LE(p_), 4); }
    int16_t I16() { return Advance(LoadI16LE(p_), 2); }
    uint8_t U8() { return Advance(*p_, 1); }
    float F32() { return Advance(LoadF32LE(p_), 4); }
    template <size_t N> void Chars(std::array<char, N>& out) {
        std::memcpy(out.data(), p_, N);
        p_ += N;
    }
    template <size_t N> void Floats(std::array<float, N>& out) {
        for (float& value : out) {
            value = F32();
        }
    }

private:
    template <class T> T Advance(T value, int size) {
        p_ += size;
        return value;
    }

    const uint8_t* p_;
};

// Reads up to count bytes at the stream's position into data, which is zeroed first, and
// returns how many arrived. A position before the stream's start delivers nothing.
int64_t ReadAvailable(TStream& stream, uint8_t* data, int64_t count) {
    // Zeroing first makes the bytes a short read leaves unfilled decode as zero. A negative
    // position, reached through a negative offset, reads nothing, and a negative return from Read
    // counts as none.
    std::memset(data, 0, static_cast<size_t>(count));
    if (count == 0 || stream.Position() < 0) {
        return 0;
    }
    return std::max<int64_t>(0, stream.Read(data, count));
}

// Fills the sized records from the stream; records past the stream's end stay zero.
template <int64_t Size, class Record, class Decode>
void ReadRecords(TStream& stream, std::vector<Record>& records, Decode decode) {
    const int64_t total = static_cast<int64_t>(records.size());
    // For 112-byte tags, 65536 / 112 gives 585 records, or 65520 bytes per block; a record larger
    // than a block still gets a block of one.
    const int64_t perBlock = std::max<int64_t>(1, kBlockBytes / Size);
    // An empty array allocates nothing here, and the loop below does not run.
    std::vector<uint8_t> block(static_cast<size_t>(std::min(total, perBlock) * Size));
    for (int64_t first = 0; first < total;) {
        const int64_t n = std::min(perBlock, total - first);
        const int64_t got = ReadAvailable(stream, block.data(), n * Size);
        for (int64_t i = 0; i < n; ++i) {
            FieldReader fields(block.data() + i * Size);
            decode(fields, records[static_cast<size_t>(first + i)]);
        }
        first += n;
        if (got < n * Size) {
            break; // the stream has ended: what follows stays zero
        }
    }
}

void DecodeHeader(FieldReader& f, TMD3Header& h) {
    f.Chars(h.Ident);
    h.Version = f.I32();
    f.Chars(h.Name);
    h.Flags = f.I32();
    h.NumFrames = f.I32();
    h.NumTags = f.I32();
    h.NumSurfaces = f.I32();
    h.NumSkins = f.I32();
    h.OfsFrames = f.I32();
    h.OfsTags = f.I32();
    h.OfsSurfaces = f.I32();
    h.OfsEnd = f.I32();
}

void DecodeBone(FieldReader& f, TMD3Bone& b) {
    f.Floats(b.BoxMin);
    f.Floats(b.BoxMax);
    f.Floats(b.LocalOrigin);
    b.Radius = f.F32();
    f.Chars(b.Name);
}

void DecodeTag(FieldReader& f, TMD3Tag& t) {
    f.Chars(t.Name);
    f.Floats(t.Origin);
    for (auto& row : t.Axis) {
        f.Floats(row);
    }
}

void DecodeMeshHeader(FieldReader& f, TMD3MeshHeader& h) {
    f.Chars(h.Ident);
    f.Chars(h.Name);
    h.Flags = f.I32();
    h.NumFrames = f.I32();
    h.NumShaders = f.I32();
    h.NumVerts = f.I32();
    h.NumTriangles = f.I32();
    h.OfsTriangles = f.I32();
    h.OfsShaders = f.I32();
    h.OfsST = f.I32();
    h.OfsXYZNormal = f.I32();
    h.OfsEnd = f.I32();
}

void DecodeSkin(FieldReader& f, TMD3Skin& s) {
    f.Chars(s.Name);
    s.Index = f.I32();
}

void DecodeFace(FieldReader& f, TMD3Face& face) {
    for (int32_t& index : face.VertexIndices) {
        index = f.I32();
    }
}

void DecodeTexCoord(FieldReader& f, TMD3TexCoord& t) {
    t.S = f.F32();
    t.T = f.F32();
}

void DecodeVertex(FieldReader& f, TMD3Triangle& v) {
    for (int16_t& c : v.Position) {
        c = f.I16();
    }
    v.Normal[0] = f.U8();
    v.Normal[1] = f.U8();
}

template <int64_t Size, class Record, class Decode>
void ReadOne(TStream& stream, Record& record, Decode decode) {
    // The byte count read is not checked: a header the stream cannot fill decodes from zeros.
    uint8_t bytes[Size];
    ReadAvailable(stream, bytes, Size);
    FieldReader fields(bytes);
    decode(fields, record);
}

} // namespace

void TFileMD3::Reserve(int64_t count, int64_t recordSize) {
    if (count < 0) {
        throw Exception("Range check error");
    }
    // Division rather than multiplication keeps count * recordSize from overflowing: with a
    // 100-byte record, 2684354 records pass and 2684355 raise.
    if (count > kMaxArrayBytes / recordSize) {
        throw Exception("Out of memory");
    }
    const int64_t bytes = count * recordSize;
    // Subtracting from the limit keeps the sum from overflowing, and since allocated_ never
    // exceeds kMaxTotalBytes, the difference is never negative.
    if (bytes > kMaxTotalBytes - allocated_) {
        throw Exception("Out of memory");
    }
    allocated_ += bytes;
}

void TFileMD3::LoadFromStream(TStream& stream) {
    // The counter restarts here, so the 1 GiB limit applies to each load on its own.
    allocated_ = 0;
    Bones.clear();
    Tags.clear();
    MeshData.clear();

    ReadOne<kHeaderSize>(stream, Header, DecodeHeader);

    const int64_t frames = Header.NumFrames;
    Reserve(frames, sizeof(TMD3Bone));
    Bones.resize(static_cast<size_t>(frames));
    ReadRecords<kBoneSize>(stream, Bones, DecodeBone);

    // A negative tag count with no frames asks for no records.
    const int64_t tags = frames * Header.NumTags;
    // frames is 64-bit, so this product of two 32-bit counts cannot overflow. A negative tag count
    // with frames above zero is negative and raises "Range check error".
    Reserve(tags, sizeof(TMD3Tag));
    Tags.resize(static_cast<size_t>(tags));
    ReadRecords<kTagSize>(stream, Tags, DecodeTag);

    // The first surface follows the tags; the header's offsets are not consulted.
    int64_t start = stream.Position();
    Reserve(Header.NumSurfaces, sizeof(TMD3MeshData));
    MeshData.resize(static_cast<size_t>(Header.NumSurfaces));
    for (TMD3MeshData& surface : MeshData) {
        // Each surface is read from its own start, because the previous surface's reads leave the
        // stream elsewhere.
        stream.SetPosition(start);
        TMD3MeshHeader& h = surface.MeshHeader;
        ReadOne<kMeshHeaderSize>(stream, h, DecodeMeshHeader);

        // All four arrays are checked, in this order, before any of them is sized.
        const int64_t vertices = int64_t{h.NumVerts} * h.NumFrames;
        Reserve(h.NumShaders, sizeof(TMD3Skin));
        Reserve(h.NumTriangles, sizeof(TMD3Face));
        Reserve(h.NumVerts, sizeof(TMD3TexCoord));
        // Vertices hold every frame of every vertex: 500 vertices over 40 frames make 20000
        // records.
        Reserve(vertices, sizeof(TMD3Triangle));
        surface.Skins.resize(static_cast<size_t>(h.NumShaders));
        surface.Triangles.resize(static_cast<size_t>(h.NumTriangles));
        surface.TexCoords.resize(static_cast<size_t>(h.NumVerts));
        surface.Vertices.resize(static_cast<size_t>(vertices));

        // The shader records follow the surface header whatever OfsShaders says.
        ReadRecords<kSkinSize>(stream, surface.Skins, DecodeSkin);
        // Offsets are relative to the surface's start. A sum below zero reads nothing, so the
        // first block decodes from zeros.
        stream.SetPosition(start + h.OfsTriangles);
        ReadRecords<kFaceSize>(stream, surface.Triangles, DecodeFace);
        stream.SetPosition(start + h.OfsST);
        ReadRecords<kTexCoordSize>(stream, surface.TexCoords, DecodeTexCoord);
        stream.SetPosition(start + h.OfsXYZNormal);
        ReadRecords<kVertexSize>(stream, surface.Vertices, DecodeVertex);
        // The next surface header lies OfsEnd past this one's start; an OfsEnd of zero reads the
        // same surface again.
        start += h.OfsEnd;
    }
}

} // namespace quorvane
