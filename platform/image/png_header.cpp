/*
 * Reads the PNG signature and the IHDR chunk that must follow it from the start of a file into a
 * PngHeader, then sizes the image Qt's PNG reader builds before conversion; WalkPng runs the two
 * in that order.
 */
#include "platform/image/png_header.h"

#include "platform/byte_order.h"
#include "platform/image/buffered_file.h"
#include "platform/image/qt_image.h"
#include "platform/image/texture_limits.h"

#include <cstring>

namespace quorvane {

namespace {

// After the signature, the IHDR chunk's length and type, then its data.
constexpr uint8_t kHeaderChunk[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};

} // namespace

int64_t PngHeader::DecoderPeakBytes() const {
    if (!TextureSizeAllowed(width, height)) {
        return 0; // refused for its size
    }
    int64_t bits = 0;
    // Sixteen-bit grey gives 16 bits and any other 16-bit type 64; 8-bit colour types keep 0, so
    // their row bytes come to (0 + 31) / 32 * 4 = 0.
    if (bitDepth == 16) {
        bits = colourType == 0 ? 16 : 64;
    } else if (colourType == 0 || colourType == 3) {
        bits = bitDepth == 1 ? 1 : 8;
    }
    // For example, a one-bit image 100 pixels wide takes (100 + 31) / 32 * 4 = 16 bytes a row.
    return QtImageRowBytes(width, bits) * height;
}

PngHeader PngHeaderOf(const uint8_t* fields) {
    PngHeader header;
    header.width = LoadU32BE(fields);
    header.height = LoadU32BE(fields + 4);
    header.bitDepth = fields[8];
    header.colourType = fields[9];
    return header;
}

std::optional<PngHeader> ReadPngHeader(BufferedFile& file) {
    uint8_t head[sizeof kPngSignature + sizeof kHeaderChunk + kPngHeaderFieldBytes];
    if (!file.Read(0, head, sizeof head) ||
        std::memcmp(head, kPngSignature, sizeof kPngSignature) != 0 ||
        std::memcmp(head + sizeof kPngSignature, kHeaderChunk, sizeof kHeaderChunk) != 0) {
        return std::nullopt;
    }
    return PngHeaderOf(head + sizeof kPngSignature + sizeof kHeaderChunk);
}

WalkVerdict WalkPng(BufferedFile& file) {
    WalkVerdict verdict;
    if (const std::optional<PngHeader> header = ReadPngHeader(file)) {
        verdict.peakBytes = header->DecoderPeakBytes();
    }
    return verdict;
}

} // namespace quorvane
