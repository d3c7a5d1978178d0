#include "import/md3/file.h"

#include "platform/byte_order.h"
#include "platform/exception.h"
#include "platform/streams.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace quorvane {

namespace {

constexpr int64_t kHeaderSize = 108;
constexpr int64_t kBoneSize = 56;
constexpr int64_t kTagSize = 112;
constexpr int64_t kMeshHeaderSize = 108;
constexpr int64_t kSkinSize = 68;
constexpr int64_t kFaceSize = 12;
constexpr int64_t kTexCoordSize = 8;
constexpr int64_t kVertexSize = 8;

constexpr int64_t kMaxArrayBytes = int64_t{256} << 20;
constexpr int64_t kMaxTotalBytes = int64_t{1} << 30;
constexpr int32_t kMaxSurfaces = 4096;

// Records are read and decoded this many bytes at a time.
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

// The record whose bytes start at data. It is decoded whole before it is stored, so data may be
// the record's own storage.
template <class Record, class Decode> Record Decoded(const uint8_t* data, Decode decode) {
    FieldReader fields(data);
    Record record;
    decode(fields, record);
    return record;
}

// The bytes the stream can deliver from its position, at most count.
int64_t Available(TStream& stream, int64_t count) {
    const int64_t position = stream.Position();
    if (position < 0) {
        return 0; // a position before the stream's start delivers nothing
    }
    return std::clamp<int64_t>(stream.Size() - position, 0, count);
}

// Reads count records of Size bytes from the stream's position. The bytes go straight into the
// array and each record is decoded where it lies, block by block; records the stream does not
// hold (wholly or in part) keep zeros, and their memory is not touched.
template <int64_t Size, class Record, class Decode>
RecordArray<Record> ReadRecords(TStream& stream, int64_t count, Decode decode) {
    static_assert(sizeof(Record) == Size, "records are decoded in place");
    const int64_t available = Available(stream, count * Size);
    RecordArray<Record> records(static_cast<size_t>(count), static_cast<size_t>(available / Size));
    uint8_t* bytes = records.bytes();
    int64_t delivered = 0;
    int64_t decoded = 0;
    while (delivered < available) {
        const int64_t wanted = std::min(kBlockBytes, available - delivered);
        const int64_t got = std::max<int64_t>(0, stream.Read(bytes + delivered, wanted));
        delivered += got;
        const int64_t whole = delivered / Size;
        Record* record = records.data();
        for (int64_t i = decoded; i < whole; ++i) {
            record[i] = Decoded<Record>(bytes + i * Size, decode);
        }
        decoded = whole;
        if (got < wanted) {
            // The stream delivered less than it holds: what it did not deliver reads as zero.
            std::memset(bytes + delivered, 0, static_cast<size_t>(available - delivered));
            break;
        }
    }
    if (delivered % Size != 0) { // a record cut off by the end of the data; its rest is zero
        records[static_cast<size_t>(decoded)] = Decoded<Record>(bytes + decoded * Size, decode);
    }
    return records;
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

// One record at the stream's position; what the stream does not hold reads as zero.
template <int64_t Size, class Record, class Decode> Record ReadOne(TStream& stream, Decode decode) {
    uint8_t bytes[Size] = {};
    if (stream.Position() >= 0) {
        stream.Read(bytes, Size);
    }
    return Decoded<Record>(bytes, decode);
}

// A count of records sizes an array: a negative one is the run-time library's range error.
void RequireCount(int64_t count) {
    if (count < 0) {
        throw Exception("Range check error");
    }
}

} // namespace

void TFileMD3::Reserve(int64_t count, int64_t recordSize) {
    RequireCount(count);
    if (count > kMaxArrayBytes / recordSize) {
        throw Exception("Invalid MD3 file: a count asks for more than 256 MiB of records.");
    }
    const int64_t bytes = count * recordSize;
    if (bytes > kMaxTotalBytes - allocated_) {
        throw Exception("Invalid MD3 file: its counts ask for more than 1 GiB of records in all.");
    }
    allocated_ += bytes;
}

void TFileMD3::LoadFromStream(TStream& stream) {
    allocated_ = 0;
    Bones = {};
    Tags = {};
    MeshData.clear();

    Header = ReadOne<kHeaderSize, TMD3Header>(stream, DecodeHeader);

    const int64_t frames = Header.NumFrames;
    Reserve(frames, sizeof(TMD3Bone));
    Bones = ReadRecords<kBoneSize, TMD3Bone>(stream, frames, DecodeBone);

    // A negative tag count with no frames asks for no records.
    const int64_t tags = frames * Header.NumTags;
    Reserve(tags, sizeof(TMD3Tag));
    Tags = ReadRecords<kTagSize, TMD3Tag>(stream, tags, DecodeTag);

    // The first surface follows the tags; the header's offsets are not consulted.
    int64_t start = stream.Position();
    RequireCount(Header.NumSurfaces);
    if (Header.NumSurfaces > kMaxSurfaces) {
        throw Exception("Invalid MD3 file: it has more than 4096 surfaces.");
    }
    MeshData.resize(static_cast<size_t>(Header.NumSurfaces));
    for (TMD3MeshData& surface : MeshData) {
        stream.SetPosition(start);
        const TMD3MeshHeader& h = surface.MeshHeader =
            ReadOne<kMeshHeaderSize, TMD3MeshHeader>(stream, DecodeMeshHeader);

        // All four arrays are checked, in this order, before any of them is sized.
        const int64_t vertices = int64_t{h.NumVerts} * h.NumFrames;
        Reserve(h.NumShaders, sizeof(TMD3Skin));
        Reserve(h.NumTriangles, sizeof(TMD3Face));
        Reserve(h.NumVerts, sizeof(TMD3TexCoord));
        Reserve(vertices, sizeof(TMD3Triangle));

        // The shader records follow the surface header whatever OfsShaders says.
        surface.Skins = ReadRecords<kSkinSize, TMD3Skin>(stream, h.NumShaders, DecodeSkin);
        stream.SetPosition(start + h.OfsTriangles);
        surface.Triangles = ReadRecords<kFaceSize, TMD3Face>(stream, h.NumTriangles, DecodeFace);
        stream.SetPosition(start + h.OfsST);
        surface.TexCoords =
            ReadRecords<kTexCoordSize, TMD3TexCoord>(stream, h.NumVerts, DecodeTexCoord);
        stream.SetPosition(start + h.OfsXYZNormal);
        surface.Vertices = ReadRecords<kVertexSize, TMD3Triangle>(stream, vertices, DecodeVertex);
        start += h.OfsEnd;
    }
}

} // namespace quorvane
