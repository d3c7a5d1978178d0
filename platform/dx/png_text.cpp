/*
 * Walks a PNG's chunks by their length fields and lists the byte ranges to keep. Each text chunk
 * is left out together with its header and CRC, and each run of bytes between dropped chunks
 * becomes one part.
 */
#include "platform/dx/png_text.h"

#include "platform/byte_order.h"
#include "platform/dx/buffered_file.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

namespace {

constexpr int64_t kSignatureBytes = 8;
// Length and type before a chunk's data, its CRC after.
constexpr int64_t kChunkHeadBytes = 8;
constexpr int64_t kChunkTailBytes = 4;

bool IsText(const uint8_t* type) {
    return std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0 ||
           std::memcmp(type, "iTXt", 4) == 0;
}

} // namespace

std::optional<std::vector<FilePart>> PngPartsWithoutText(BufferedFile& file) {
    std::vector<FilePart> parts;
    int64_t kept = 0; // where the bytes not yet in parts start
    bool dropped = false;
    uint8_t head[kChunkHeadBytes];
    for (int64_t offset = kSignatureBytes; file.Read(offset, head, sizeof head);) {
        // The length is big-endian; an IHDR at offset 8 with length 13 ends at 8 + 8 + 13 + 4 =
        // 33.
        const int64_t end = offset + kChunkHeadBytes + LoadU32BE(head) + kChunkTailBytes;
        const uint8_t* type = head + 4;
        if (IsText(type)) {
            if (offset > kept) {
                parts.push_back({kept, offset - kept});
            }
            // Clamped, so a text chunk that runs past the file's end skips to that end.
            kept = std::min(end, file.Size());
            dropped = true;
        }
        if (std::memcmp(type, "IEND", 4) == 0 || end >= file.Size()) {
            break;
        }
        offset = end;
    }
    // With nothing dropped, the caller can read the file as it stands.
    if (!dropped) {
        return std::nullopt;
    }
    // The tail takes everything after the last dropped chunk, including IEND and any later bytes.
    if (kept < file.Size()) {
        parts.push_back({kept, file.Size() - kept});
    }
    return parts;
}

} // namespace quorvane
