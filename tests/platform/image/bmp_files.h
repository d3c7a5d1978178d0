#pragma once

// BMP files written byte by byte for the tests of image loading: a file header, an info header
// of 40 bytes or more, or the 12-byte core one, a palette, and the pixels.

#include "platform/image/file_bytes.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvane::test {

constexpr int kBmpRunLength8 = 1;
constexpr int kBmpRunLength4 = 2;
constexpr int kBmpBitFields = 3;

struct BmpLayout {
    int width;
    int height; // negative for rows top down
    int bits;
    int compression = 0;
    int headerBytes = 40;                            // 12 for the core header
    std::optional<uint32_t> pixelsAt = std::nullopt; // the offset the file header gives, else right
                                                     // after the headers, masks and palette
};

// The bytes of a row of width pixels of bits each, padded to four bytes.
inline int64_t BmpStride(int64_t width, int bits) {
    return (width * bits + 31) / 32 * 4;
}

// A file of the layout whose pixels are the bytes of pixels. An image of 8 bits or fewer has a
// palette of every colour its pixels may take, grey from black to white; one of bit fields
// has masks of 5, 6 and 5 bits for 16 bits, of 8 bits each for 32.
inline std::string BmpFile(const BmpLayout& layout, const std::string& pixels) {
    std::string info;
    PutValue(info, layout.headerBytes, 4, false);
    if (layout.headerBytes == 12) {
        PutValue(info, layout.width, 2, false);
        PutValue(info, layout.height, 2, false);
        PutValue(info, 1, 2, false);
        PutValue(info, layout.bits, 2, false);
    } else {
        PutValue(info, layout.width, 4, false);
        PutValue(info, layout.height, 4, false);
        PutValue(info, 1, 2, false);
        PutValue(info, layout.bits, 2, false);
        PutValue(info, layout.compression, 4, false);
        PutValue(info, pixels.size(), 4, false);
        info += std::string(16, '\0'); // resolution, colours used and important
        const bool masks = layout.compression == kBmpBitFields;
        const uint32_t red = layout.bits == 16 ? 0xF800 : 0xFF0000;
        const uint32_t green = layout.bits == 16 ? 0x07E0 : 0xFF00;
        const uint32_t blue = layout.bits == 16 ? 0x001F : 0xFF;
        if (masks || layout.headerBytes > 40) {
            PutValue(info, masks ? red : 0, 4, false);
            PutValue(info, masks ? green : 0, 4, false);
            PutValue(info, masks ? blue : 0, 4, false);
        }
        info.resize(std::max<size_t>(info.size(), layout.headerBytes), '\0');
    }
    std::string palette;
    if (layout.bits <= 8) {
        const int colours = 1 << layout.bits;
        for (int i = 0; i < colours; ++i) {
            const int grey = i * 255 / (colours - 1);
            palette += std::string(3, static_cast<char>(grey));
            if (layout.headerBytes != 12) {
                palette += '\0';
            }
        }
    }
    const uint32_t after = 14 + info.size() + palette.size();
    const uint32_t at = layout.pixelsAt.value_or(after);
    std::string bytes = "BM";
    PutValue(bytes, std::max(at, after) + pixels.size(), 4, false);
    PutValue(bytes, 0, 4, false);
    PutValue(bytes, at, 4, false);
    bytes += info + palette;
    if (at > after) {
        bytes += std::string(at - after, '\0');
    }
    return bytes + pixels;
}

} // namespace quorvane::test
