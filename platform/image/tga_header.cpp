/*
 * Decodes the 18 header bytes of a TGA file into TgaHeader and derives from it which reader takes
 * the file, how far a decoder may read it, and whether the file's size can carry the image it
 * declares.
 */
#include "platform/image/tga_header.h"

#include "platform/byte_order.h"

namespace quorvane {

namespace {

bool IsDepth(int bits) {
    return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

bool TgaHeader::IsPlain() const {
    if (colourMapType != 0 || (imageType != 2 && imageType != 3)) {
        return false;
    }
    return bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32 ||
           (bitsPerPixel == 16 && imageType == 3);
}

int64_t TgaHeader::MostBytesRead() const {
    // Entries are counted in whole bytes: 15-bit entries take 2.
    const int64_t mapBytes =
        colourMapType == 1 ? int64_t{mapLength} * ((mapEntryBits + 7) / 8) : int64_t{0};
    // Example: a 100 x 100 image of 15-bit pixels gives 18 + idLength + mapBytes + 10000 * (2 +
    // 1).
    return int64_t{kSize} + idLength + mapBytes + PixelCount() * ((bitsPerPixel + 7) / 8 + 1);
}

bool TgaHeader::FitsFileOf(int64_t fileBytes) const {
    return PixelCount() <= kMaxTgaPixelsPerFileByte * fileBytes;
}

std::optional<TgaHeader> ParseTgaHeader(const uint8_t* bytes) {
    TgaHeader header;
    header.idLength = bytes[0];
    header.colourMapType = bytes[1];
    header.imageType = bytes[2];
    // Bytes 3-4 and 8-11 are skipped; nothing here uses them.
    header.mapLength = LoadU16LE(bytes + 5);
    header.mapEntryBits = bytes[7];
    header.width = LoadU16LE(bytes + 12);
    header.height = LoadU16LE(bytes + 14);
    header.bitsPerPixel = bytes[16];
    header.topDown = (bytes[17] & 0x20) != 0;

    const int type = header.imageType;
    if (header.colourMapType == 1) {
        if ((type != 1 && type != 9) || !IsDepth(header.mapEntryBits) ||
            (header.bitsPerPixel != 8 && header.bitsPerPixel != 16)) {
            return std::nullopt;
        }
    } else if (header.colourMapType != 0 || (type != 2 && type != 3 && type != 10 && type != 11)) {
        return std::nullopt;
    }
    // Sides are unsigned 16-bit values, so only a zero side fails the first two tests.
    if (header.width < 1 || header.height < 1 || !IsDepth(header.bitsPerPixel)) {
        return std::nullopt;
    }
    return header;
}

} // namespace quorvane
