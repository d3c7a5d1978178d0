#include "platform/image/png_text.h"

#include "platform/byte_order.h"
#include "platform/image/buffered_file.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

namespace {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int64_t kSignatureBytes = sizeof kSignature;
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
           std::memcmp(head, kSignature, sizeof head) == 0;
}

PngOutline OutlinePng(BufferedFile& file, int64_t start, int64_t end) {
    PngOutline outline;
    PngChunkWalk walk(file, start, end);
    for (bool first = true; walk.Next(); first = false) {
        const PngChunk& chunk = walk.Chunk();
        uint8_t size[8];
        if (first && chunk.Is("IHDR") && chunk.length >= sizeof size &&
            chunk.offset + kChunkHeadBytes + int64_t{sizeof size} <= end &&
            file.Read(chunk.offset + kChunkHeadBytes, size, sizeof size)) {
            outline.width = LoadU32BE(size);
            outline.height = LoadU32BE(size + 4);
        }
        if (chunk.IsText()) {
            outline.textBytes += chunk.length;
        }
    }
    return outline;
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
