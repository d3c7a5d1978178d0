#pragma once

// TGA files written byte by byte for the tests of image loading.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvane::test {

// How a TGA file lays out its image.
struct TgaLayout {
    int imageType;    // 1 colour-mapped, 2 colour, 3 grey; +8 run-length encoded
    int bitsPerPixel; // of the pixels (indices for a colour-mapped image)
    int width;
    int height;
    bool topDown = false;
    int idLength = 0;
    size_t keep = SIZE_MAX; // bytes of the file kept; fewer cut it short
};

inline void PutU16LE(std::vector<uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// Just the 18 bytes of a header, top row first and without a colour map: image type, bits a
// pixel, width and height.
inline std::vector<uint8_t> TgaHeaderBytes(int imageType, int bitsPerPixel, int width, int height) {
    std::vector<uint8_t> bytes = {0, 0, static_cast<uint8_t>(imageType), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutU16LE(bytes, width);
    PutU16LE(bytes, height);
    bytes.push_back(static_cast<uint8_t>(bitsPerPixel));
    bytes.push_back(0x20);
    return bytes;
}

// A TGA file of the layout: the header, an identifier of idLength bytes, for a colour-mapped
// image colourMap (24 bits an entry: blue, green, red), then data as the image data, as stored
// (packets included for run-length encoding). Cut short to layout.keep bytes.
inline std::vector<uint8_t> TgaFile(const TgaLayout& layout, const std::vector<uint8_t>& data,
                                    const std::vector<uint8_t>& colourMap = {}) {
    const bool mapped = layout.imageType % 8 == 1;
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(layout.idLength),
                                  static_cast<uint8_t>(mapped ? 1 : 0),
                                  static_cast<uint8_t>(layout.imageType)};
    PutU16LE(bytes, 0);
    PutU16LE(bytes, mapped ? static_cast<int>(colourMap.size() / 3) : 0);
    bytes.push_back(mapped ? 24 : 0);
    PutU16LE(bytes, 0);
    PutU16LE(bytes, 0);
    PutU16LE(bytes, layout.width);
    PutU16LE(bytes, layout.height);
    bytes.push_back(static_cast<uint8_t>(layout.bitsPerPixel));
    bytes.push_back(layout.topDown ? 0x20 : 0);
    for (int i = 0; i < layout.idLength; ++i) {
        bytes.push_back(static_cast<uint8_t>(0xA0 + i));
    }
    if (mapped) {
        bytes.insert(bytes.end(), colourMap.begin(), colourMap.end());
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.resize(std::min(bytes.size(), layout.keep));
    return bytes;
}

// A TGA file of the layout whose pixel bytes run through a pattern, so that every channel and
// row differ. A colour-mapped image has four entries; a run-length encoded one stores each pixel
// in a raw packet of its own, the most bytes such a file takes.
inline std::vector<uint8_t> PatternTga(const TgaLayout& layout) {
    const bool mapped = layout.imageType % 8 == 1;
    const int mapEntries = 4;
    std::vector<uint8_t> colourMap;
    if (mapped) {
        for (int i = 0; i < mapEntries * 3; ++i) {
            colourMap.push_back(static_cast<uint8_t>(20 * i + 3));
        }
    }
    const int pixelBytes = (layout.bitsPerPixel + 7) / 8;
    std::vector<uint8_t> data;
    uint8_t next = 11;
    for (int i = 0; i < layout.width * layout.height; ++i) {
        if (layout.imageType >= 8) {
            data.push_back(0); // a raw packet of one pixel
        }
        for (int c = 0; c < pixelBytes; ++c, next = static_cast<uint8_t>(next + 37)) {
            data.push_back(mapped ? next % mapEntries : next);
        }
    }
    return TgaFile(layout, data, colourMap);
}

} // namespace quorvane::test
