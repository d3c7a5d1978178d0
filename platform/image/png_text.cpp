#include "platform/image/png_text.h"

#include "platform/byte_order.h"
#include "platform/image/buffered_file.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

namespace {

constexpr int64_t kSignatureBytes = sizeof kPngSignature;
// Length and type before a chunk's data, its CRC after.
constexpr int64_t kChunkHeadBytes = 8;
constexpr int64_t kChunkTailBytes = 4;

} // namespace

bool PngChunk::Is(const char* name) const {
    return std::memcmp(type, name, sizeof type) == 0;
}

bool PngChunk::IsText() const {
    return Is("tEXt") || Is("zTXt") || Is("iTXt");
}

PngChunkWalk::PngChunkWalk(BufferedFile& file, int64_t start, int64_t end)
    : file_(file), end_(std::min(end, file.Size())), next_(start + kSignatureBytes) {}

bool PngChunkWalk::Next() {
    uint8_t head[kChunkHeadBytes];
    if (next_ < 0 || next_ + kChunkHeadBytes > end_ || !file_.Read(next_, head, sizeof head)) {
        next_ = -1;
        return false;
    }
    chunk_.offset = next_;
    chunk_.length = LoadU32BE(head);
    std::memcpy(chunk_.type, head + 4, sizeof chunk_.type);
    chunk_.end = next_ + kChunkHeadBytes + chunk_.length + kChunkTailBytes;
    next_ = chunk_.Is("IEND") || chunk_.end >= end_ ? -1 : chunk_.end;
    return true;
}

bool PngSignatureAt(BufferedFile& file, int64_t start, int64_t end) {
    uint8_t head[kSignatureBytes];
    return start >= 0 && start + kSignatureBytes <= end && file.Read(start, head, sizeof head) &&
           std::memcmp(head, kPngSignature, sizeof head) == 0;
}

namespace {

// The bytes of an iTXt chunk's data up to its compression flag: a keyword of 79 bytes at most,
// its terminating zero, the flag.
constexpr size_t kMostItxtFlagBytes = 81;

// Whether the iTXt chunk's data, of which the bytes before end are read, says it is compressed.
// Where no keyword ends before the flag, the decoder takes the chunk for damaged and inflates
// nothing.
bool CompressedItxt(BufferedFile& file, const PngChunk& chunk, int64_t end) {
    const int64_t data = chunk.offset + kChunkHeadBytes;
    const size_t count = static_cast<size_t>(std::clamp<int64_t>(
        std::min<int64_t>(end, data + chunk.length) - data, 0, kMostItxtFlagBytes));
    uint8_t head[kMostItxtFlagBytes];
    if (count == 0 || !file.Read(data, head, count)) {
        return false;
    }
    const auto* keywordEnd = static_cast<const uint8_t*>(std::memchr(head, 0, count - 1));
    return keywordEnd && keywordEnd[1] != 0;
}

} // namespace

PngOutline OutlinePng(BufferedFile& file, int64_t start, int64_t end) {
    PngOutline outline;
    PngChunkWalk walk(file, start, end);
    for (bool first = true; walk.Next(); first = false) {
        const PngChunk& chunk = walk.Chunk();
        uint8_t fields[kPngHeaderFieldBytes];
        if (first && chunk.Is("IHDR") && chunk.length >= kPngHeaderFieldBytes &&
            chunk.offset + kChunkHeadBytes + kPngHeaderFieldBytes <= end &&
            file.Read(chunk.offset + kChunkHeadBytes, fields, sizeof fields)) {
            outline.header = PngHeaderOf(fields);
        }
        if (chunk.Is("zTXt") || (chunk.Is("iTXt") && CompressedItxt(file, chunk, end))) {
            outline.compressedTextBytes += chunk.length;
        }
    }
    return outline;
}

int PngBytesBesideTexture(const PngOutline& png) {
    constexpr int kGrey = 0;
    constexpr int kPalette = 3;
    if (png.header.bitDepth > 8) {
        return 8;
    }
    return png.header.colourType == kGrey || png.header.colourType == kPalette ? 1 : 0;
}

std::optional<std::vector<FilePart>> PngPartsWithoutText(BufferedFile& file) {
    std::vector<FilePart> parts;
    int64_t kept = 0; // where the bytes not yet in parts start
    bool dropped = false;
    PngChunkWalk walk(file, 0, file.Size());
    while (walk.Next()) {
        const PngChunk& chunk = walk.Chunk();
        if (chunk.IsText()) {
            if (chunk.offset > kept) {
                parts.push_back({kept, chunk.offset - kept});
            }
            kept = std::min(chunk.end, file.Size());
            dropped = true;
        }
    }
    if (!dropped) {
        return std::nullopt;
    }
    if (kept < file.Size()) {
        parts.push_back({kept, file.Size() - kept});
    }
    return parts;
}

} // namespace quorvane
