#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvane {

// The 18 bytes that start a TGA file.
struct TgaHeader {
    static constexpr size_t kSize = 18;

    int idLength = 0;      // bytes of the image identifier after the header
    int colourMapType = 0; // 1 when a colour map follows the identifier
    int imageType = 0;     // 1 colour-mapped, 2 colour, 3 grey; 8 more when run-length encoded
    int mapLength = 0;     // entries of the colour map
    int mapEntryBits = 0;  // bits of one colour map entry
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; // of a pixel, or of a colour map index
    bool topDown = false; // rows stored top row first

    int64_t PixelCount() const { return int64_t{width} * height; }

    // Uncompressed, without a colour map, and of a depth ReadPlainTga reads: 8 (grey), 16 (grey
    // and alpha, grey type only), 24 or 32 bits. Every other TGA is decoded by stb_image.
    bool IsPlain() const;

    // The bytes a decoder may read at most, header included: even run-length data takes no more
    // than a packet byte beside each pixel.
    int64_t MostBytesRead() const;

    // Whether a file of fileBytes bytes can carry this image. A run-length packet holds at most
    // 128 pixels and takes at least two bytes, so no file holds more than 128 pixels per byte;
    // a header asking for more describes pixels that are not there, and decoding them would
    // cost time and memory out of all proportion to the file. A real file cut short by as much
    // as half still fits, its missing pixels then zero.
    bool FitsFileOf(int64_t fileBytes) const;
};

// Pixels of a TGA image that a file may hold per byte of its whole size.
constexpr int64_t kMaxTgaPixelsPerFileByte = 128;

// The header that bytes (at least TgaHeader::kSize of them) start with, when it is one of a TGA
// image that stb_image takes: no colour map, or one of 8, 15, 16, 24 or 32 bits an entry for
// image type 1 or 9 with 8- or 16-bit indices; image type 2, 3, 10 or 11 without a colour map;
// at least one pixel across and down; 8, 15, 16, 24 or 32 bits a pixel. Nothing for any other
// bytes: TGA has no signature, and this is what tells a TGA file apart.
std::optional<TgaHeader> ParseTgaHeader(const uint8_t* bytes);

} // namespace quorvane
