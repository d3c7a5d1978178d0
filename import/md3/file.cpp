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

// The bytes the stream can deliver from its position before limit, at most count.
int64_t Available(TStream& stream, int64_t count, int64_t limit) {
    const int64_t position = stream.Position();
    if (position < 0) {
        return 0; // a position before the stream's start delivers nothing
    }
    return std::clamp<int64_t>(std::min(stream.Size(), limit) - position, 0, count);
}

// Reads count records of Size bytes from the stream's position, as far as the bytes before limit
// go. The bytes go straight into the array and each record is decoded where it lies, block by
// block; the records beyond those bytes read as zero and take no memory, and a record cut off by
// them keeps zeros for its missing bytes.
template <int64_t Size, class Record, class Decode>
RecordArray<Record> ReadRecords(TStream& stream, int64_t count, Decode decode,
                                int64_t limit = INT64_MAX) {
    static_assert(sizeof(Record) == Size, "records are decoded in place");
    const int64_t available = Available(stream, count * Size, limit);
    RecordArray<Record> records(static_cast<size_t>(count),
                                static_cast<size_t>((available + Size - 1) / Size));
    uint8_t* bytes = records.bytes();
    Record* record = records.data();
    const auto stored = static_cast<int64_t>(records.stored());
    int64_t delivered = 0;
    int64_t decoded = 0;
    while (decoded < stored) {
        const int64_t wanted = std::min(kBlockBytes, available - delivered);
        const int64_t got =
            wanted > 0 ? std::max<int64_t>(0, stream.Read(bytes + delivered, wanted)) : 0;
        delivered += got;
        // At the end, or when the stream delivers less than it holds, what is missing of the
        // stored records reads as zero.
        const bool last = got < wanted || delivered == available;
        if (last) {
            std::memset(bytes + delivered, 0, static_cast<size_t>(stored * Size - delivered));
        }
        const int64_t whole = last ? stored : delivered / Size;
        for (int64_t i = decoded; i < whole; ++i) {
            record[i] = Decoded<Record>(bytes + i * Size, decode);
        }
        decoded = whole;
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

// The bytes of one surface of a file: from its start to its end, which is the next surface's
// start, or beyond the end of the file for the last one.
struct TSurfaceBytes {
    int64_t number; // from 1
    int64_t start;
    int64_t end;
    int64_t fileSize;

    // Raises an error when a block of records that the surface reads from the file starts
    // outside the surface's bytes. A block without records, or one starting before or beyond the
    // file, reads nothing from it.
    void RequireBlock(const char* what, int64_t position, int64_t count) const {
        if (count == 0 || position < 0 || position >= fileSize ||
            (position >= start && position <= end)) {
            return;
        }
        const std::string block = std::string("Invalid MD3 file: the ") + what + " of surface " +
                                  std::to_string(number) + " start at byte " +
                                  std::to_string(position);
        if (end >= fileSize) {
            throw Exception(block + ", before the surface's start at byte " +
                            std::to_string(start) + ".");
        }
        throw Exception(block + ", outside the surface's bytes " + std::to_string(start) + " to " +
                        std::to_string(end) + ".");
    }
};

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
    const int64_t fileSize = stream.Size();
    for (size_t i = 0; i < MeshData.size(); ++i) {
        TMD3MeshData& surface = MeshData[i];
        stream.SetPosition(start);
        const TMD3MeshHeader& h = surface.MeshHeader =
            ReadOne<kMeshHeaderSize, TMD3MeshHeader>(stream, DecodeMeshHeader);

        // All four arrays are checked, in this order, before any of them is sized.
        const int64_t vertices = int64_t{h.NumVerts} * h.NumFrames;
        Reserve(h.NumShaders, sizeof(TMD3Skin));
        Reserve(h.NumTriangles, sizeof(TMD3Face));
        Reserve(h.NumVerts, sizeof(TMD3TexCoord));
        Reserve(vertices, sizeof(TMD3Triangle));

        // A surface holds the bytes from its start to the next one's (the last one, to the end
        // of the file), so that no byte of the file is read for two surfaces: surfaces that lay
        // claim to the same bytes would each cost what those bytes hold again. Records beyond
        // the surface's bytes read as zero, as those beyond the end of the file do.
        // A header that the end of the file cuts short ends the file's bytes: the surfaces after
        // it read at most the same few bytes.
        const int64_t number = static_cast<int64_t>(i) + 1;
        const bool last = i + 1 == MeshData.size();
        if (!last && start + kMeshHeaderSize <= fileSize && h.OfsEnd < kMeshHeaderSize) {
            const std::string where =
                h.OfsEnd < 0 ? std::to_string(-int64_t{h.OfsEnd}) + " bytes before surface " +
                                   std::to_string(number) + ", not after its 108-byte header."
                             : std::to_string(h.OfsEnd) + " bytes after surface " +
                                   std::to_string(number) + ", within its 108-byte header.";
            throw Exception("Invalid MD3 file: surface " + std::to_string(number + 1) + " starts " +
                            where);
        }
        const TSurfaceBytes bytes{number, start, last ? INT64_MAX : start + h.OfsEnd, fileSize};
        bytes.RequireBlock("triangles", start + h.OfsTriangles, h.NumTriangles);
        bytes.RequireBlock("texture coordinates", start + h.OfsST, h.NumVerts);
        bytes.RequireBlock("vertices", start + h.OfsXYZNormal, vertices);

        // The shader records follow the surface header whatever OfsShaders says.
        surface.Skins =
            ReadRecords<kSkinSize, TMD3Skin>(stream, h.NumShaders, DecodeSkin, bytes.end);
        stream.SetPosition(start + h.OfsTriangles);
        surface.Triangles =
            ReadRecords<kFaceSize, TMD3Face>(stream, h.NumTriangles, DecodeFace, bytes.end);
        stream.SetPosition(start + h.OfsST);
        surface.TexCoords =
            ReadRecords<kTexCoordSize, TMD3TexCoord>(stream, h.NumVerts, DecodeTexCoord, bytes.end);
        stream.SetPosition(start + h.OfsXYZNormal);
        surface.Vertices =
            ReadRecords<kVertexSize, TMD3Triangle>(stream, vertices, DecodeVertex, bytes.end);
        start += h.OfsEnd;
    }
}

} // namespace quorvane
