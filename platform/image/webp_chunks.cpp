#include "platform/image/webp_chunks.h"

#include "platform/byte_order.h"
#include "platform/image/buffered_file.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

namespace {

constexpr int64_t kRiffHeadBytes = 12;   // "RIFF", the size of what follows, "WEBP"
constexpr int64_t kChunkHeadBytes = 8;   // the chunk's type, the length of its data
constexpr int kAnimationFlag = 0x02;     // in the first byte of a VP8X chunk's data
constexpr int kAlphaCompressionBits = 3; // in the first byte of an ALPH chunk's data; 0: none

bool Is(const uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

} // namespace

std::string WebpRefusal(BufferedFile& file) {
    uint8_t riff[kRiffHeadBytes];
    if (!file.Read(0, riff, sizeof riff) || !Is(riff, "RIFF") || !Is(riff + 8, "WEBP")) {
        return {};
    }
    const int64_t end = std::min<int64_t>(8 + int64_t{LoadU32LE(riff + 4)}, file.Size());
    bool lossy = false;
    uint8_t head[kChunkHeadBytes];
    for (int64_t offset = kRiffHeadBytes;
         offset + kChunkHeadBytes <= end && file.Read(offset, head, sizeof head);) {
        const int64_t length = LoadU32LE(head + 4);
        // The first byte of the data of a VP8X chunk (its flags) or of an ALPH chunk (its
        // header); 0 for none.
        const int first =
            (Is(head, "VP8X") || Is(head, "ALPH")) && length > 0 && offset + kChunkHeadBytes < end
                ? file.At(offset + kChunkHeadBytes)
                : 0;
        if (offset == kRiffHeadBytes && !Is(head, "VP8 ") && !Is(head, "VP8X") &&
            !Is(head, "VP8L")) {
            return "not a lossy WebP image";
        }
        if (Is(head, "VP8L")) {
            return "lossless WebP is not read";
        }
        if (Is(head, "ANIM") || Is(head, "ANMF") ||
            (Is(head, "VP8X") && (first & kAnimationFlag) != 0)) {
            return "animated WebP is not read";
        }
        if (Is(head, "ALPH") && (first & kAlphaCompressionBits) != 0) {
            return "compressed WebP alpha is not read";
        }
        lossy = lossy || Is(head, "VP8 ");
        offset += kChunkHeadBytes + length + (length & 1);
    }
    return lossy ? "" : "not a lossy WebP image";
}

} // namespace quorvane
