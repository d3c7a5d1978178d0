#pragma once

#include "platform/image/walk_verdict.h"

#include <cstdint>
#include <optional>

namespace quorvane {

class BufferedFile;

// The eight bytes every PNG file starts with.
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// What the header of a PNG file (IHDR, the chunk after the signature) says of its image.
struct PngHeader {
    int64_t width = 0;
    int64_t height = 0;
    int bitDepth = 0;
    int colourType = 0; // 0 grey, 2 colour, 3 palette, 4 grey and alpha, 6 colour and alpha

    // The memory Qt's PNG reader holds beside the texture (four bytes a pixel) at its peak: the
    // image it makes at the file's depth, before it is converted to four bytes a pixel. A bit a
    // pixel for one-bit images, a byte for the other grey and palette images, two for 16-bit
    // grey, eight for 16-bit colour or alpha (the reader's 64-bit formats); nothing for 8-bit
    // colour or alpha, which the reader makes at four bytes a pixel and which is converted in
    // place. Rows of the images are padded to four bytes, as Qt's are. Nothing for an image
    // beyond the texture limits, which is not decoded.
    int64_t DecoderPeakBytes() const;
};

// The header whose data (IHDR's first 10 bytes: width, height, bit depth, colour type) is at
// fields.
PngHeader PngHeaderOf(const uint8_t* fields);
// The bytes of IHDR's data that PngHeaderOf reads.
constexpr int64_t kPngHeaderFieldBytes = 10;

// The header of the PNG file, when the file starts with the signature and a whole IHDR chunk.
std::optional<PngHeader> ReadPngHeader(BufferedFile& file);

// What decoding the PNG file costs beyond its texture (WalkVerdict::peakBytes), by its header;
// nothing for a file without one, which the decoder refuses.
WalkVerdict WalkPng(BufferedFile& file);

} // namespace quorvane
