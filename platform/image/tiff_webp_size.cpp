#include "platform/image/tiff_webp_size.h"

#include "platform/byte_order.h"
#include "platform/image/buffered_file.h"

#include <array>
#include <cstring>

namespace quorvane {

namespace {

// RIFF header (12), chunk header (8), and the most of a chunk's data the sizes lie in (10).
constexpr int kHeadBytes = 30;

} // namespace

WebpSize DeclaredWebpSize(BufferedFile& file, int64_t begin, int64_t end) {
    std::array<uint8_t, kHeadBytes> head{};
    if (end - begin < kHeadBytes || !file.Read(begin, head.data(), head.size()) ||
        std::memcmp(&head[0], "RIFF", 4) != 0 || std::memcmp(&head[8], "WEBP", 4) != 0) {
        return {};
    }
    const uint8_t* data = &head[20];
    WebpSize size;
    if (std::memcmp(&head[12], "VP8X", 4) == 0) {
        // Flags (4 bytes), then the canvas's width and height less one, 24 bits each.
        size.width = int64_t(data[4] | data[5] << 8 | data[6] << 16) + 1;
        size.height = int64_t(data[7] | data[8] << 8 | data[9] << 16) + 1;
    } else if (std::memcmp(&head[12], "VP8 ", 4) == 0) {
        // A frame tag (3 bytes) and start code (3), then width and height of 14 bits each.
        size.width = LoadU16LE(data + 6) & 0x3FFF;
        size.height = LoadU16LE(data + 8) & 0x3FFF;
    } else if (std::memcmp(&head[12], "VP8L", 4) == 0 && data[0] == 0x2F) {
        // A signature byte, then width and height less one, 14 bits each, least bit first.
        const uint32_t bits = LoadU32LE(data + 1);
        size.width = int64_t(bits & 0x3FFF) + 1;
        size.height = int64_t(bits >> 14 & 0x3FFF) + 1;
    }
    return size;
}

} // namespace quorvane
