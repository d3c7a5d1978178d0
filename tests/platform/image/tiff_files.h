#pragma once

// TIFF files written byte by byte for the tests of image loading: a classic or BigTIFF header in
// either byte order, the pixels in strips or tiles and one directory of any tags.

#include "platform/image/costly_images.h"
#include "platform/image/file_bytes.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::test {

// Field types of directory entries, and tags.
constexpr int kTiffByte = 1;
constexpr int kTiffShort = 3;
constexpr int kTiffLong = 4;
constexpr int kTiffLong8 = 16;

constexpr int kTiffBitsPerSample = 258;
constexpr int kTiffCompression = 259;
constexpr int kTiffPhotometric = 262;
constexpr int kTiffSamplesPerPixel = 277;
constexpr int kTiffExtraSamples = 338;

struct TiffEntry {
    int tag;
    int type;
    std::vector<uint64_t> values;
};

// An image of width x height pixels in strips or tiles, which lie in data: each at its offset
// there, of its byte count (several may share their bytes); tags are the entries beside its size
// and the places of its strips or tiles. Written as classic TIFF or as BigTIFF, in either byte
// order.
struct TiffLayout {
    int width;
    int height;
    std::vector<TiffEntry> tags;
    std::string data;
    std::vector<std::pair<uint64_t, uint64_t>> places; // offset in data, byte count
    uint64_t tileWidth = 0;                            // tiles when set, else strips
    uint64_t tileLength = 0;
    uint64_t rowsPerStrip = 0; // 0 for the image's height
    bool bigEndian = false;
    bool bigTiff = false;
};

// An image of width x height pixels whose strip holds the bytes of strip; tags are the entries
// beside its size and the place of its strip.
struct TiffImage {
    int width;
    int height;
    std::vector<TiffEntry> tags;
    std::string strip;
    bool bigEndian = false;
};

inline int TiffTypeBytes(int type) {
    return type == kTiffShort ? 2 : type == kTiffLong ? 4 : type == kTiffLong8 ? 8 : 1;
}

// The header, the data, the directory (its entries sorted by tag) and the values that do not fit
// in their entries.
inline std::string TiffFile(const TiffLayout& image) {
    const bool big = image.bigEndian;
    const int field = image.bigTiff ? 8 : 4;
    const uint64_t dataAt = image.bigTiff ? 16 : 8;
    std::vector<TiffEntry> entries = image.tags;
    const int offsetType = image.bigTiff ? kTiffLong8 : kTiffLong;
    std::vector<uint64_t> offsets;
    std::vector<uint64_t> counts;
    for (const auto& [offset, count] : image.places) {
        offsets.push_back(dataAt + offset);
        counts.push_back(count);
    }
    entries.push_back({256, kTiffLong, {uint64_t(image.width)}});
    entries.push_back({257, kTiffLong, {uint64_t(image.height)}});
    if (image.tileWidth > 0) {
        entries.push_back({322, kTiffLong, {image.tileWidth}});
        entries.push_back({323, kTiffLong, {image.tileLength}});
        entries.push_back({324, offsetType, offsets});
        entries.push_back({325, offsetType, counts});
    } else {
        entries.push_back({273, offsetType, offsets});
        entries.push_back({278,
                           kTiffLong,
                           {image.rowsPerStrip > 0 ? image.rowsPerStrip : uint64_t(image.height)}});
        entries.push_back({279, offsetType, counts});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });

    std::string bytes = big ? std::string("MM", 2) : std::string("II", 2);
    PutValue(bytes, image.bigTiff ? 43 : 42, 2, big);
    std::string data = image.data;
    data.resize((data.size() + 1) / 2 * 2, '\0');
    const uint64_t directory = dataAt + data.size();
    if (image.bigTiff) {
        PutValue(bytes, 8, 2, big); // the bytes of an offset
        PutValue(bytes, 0, 2, big);
    }
    PutValue(bytes, directory, field, big);
    bytes += data;
    const int countBytes = image.bigTiff ? 8 : 2;
    uint64_t tailAt = directory + countBytes + (4 + 2 * field) * entries.size() + field;
    std::string tail;
    PutValue(bytes, entries.size(), countBytes, big);
    for (const TiffEntry& entry : entries) {
        const int size = TiffTypeBytes(entry.type);
        std::string values;
        for (const uint64_t value : entry.values) {
            PutValue(values, value, size, big);
        }
        PutValue(bytes, entry.tag, 2, big);
        PutValue(bytes, entry.type, 2, big);
        PutValue(bytes, entry.values.size(), field, big);
        if (values.size() <= size_t(field)) {
            bytes += values + std::string(field - values.size(), '\0');
        } else {
            PutValue(bytes, tailAt + tail.size(), field, big);
            tail += values;
            tail.resize((tail.size() + 1) / 2 * 2, '\0');
        }
    }
    PutValue(bytes, 0, field, big); // no next directory
    return bytes + tail;
}

inline std::string TiffFile(const TiffImage& image) {
    return TiffFile(TiffLayout{image.width,
                               image.height,
                               image.tags,
                               image.strip,
                               {{0, image.strip.size()}},
                               0,
                               0,
                               0,
                               image.bigEndian,
                               false});
}

// The places of count strips or tiles that all take the bytes of one of size bytes.
inline std::vector<std::pair<uint64_t, uint64_t>> SharedPlaces(size_t count, size_t size) {
    return std::vector<std::pair<uint64_t, uint64_t>>(count, {0, size});
}

// The tags of an uncompressed image of samples of bits each: grey for one or two samples, RGB
// for more, every sample past the colours an extra one (the first of them alpha).
inline std::vector<TiffEntry> TiffSampleTags(int samples, int bits, int compression = 1) {
    const int colours = samples < 3 ? 1 : 3;
    std::vector<TiffEntry> tags = {
        {kTiffBitsPerSample, kTiffShort, std::vector<uint64_t>(samples, bits)},
        {kTiffCompression, kTiffShort, {uint64_t(compression)}},
        {kTiffPhotometric, kTiffShort, {colours == 1 ? 1u : 2u}},
        {kTiffSamplesPerPixel, kTiffShort, {uint64_t(samples)}},
    };
    if (samples > colours) {
        std::vector<uint64_t> extra(samples - colours, 0);
        extra[0] = 2; // unassociated alpha
        tags.push_back({kTiffExtraSamples, kTiffShort, extra});
    }
    return tags;
}

// An 8-bit grey image of width x height in tiles of tileWidth x tileLength that all take the
// bytes of tile.
inline TiffLayout SharedTiles(int width, int height, uint64_t tileWidth, uint64_t tileLength,
                              int compression, const std::string& tile) {
    const size_t tiles = size_t((width + tileWidth - 1) / tileWidth) *
                         size_t((height + tileLength - 1) / tileLength);
    TiffLayout layout{width, height, TiffSampleTags(1, 8, compression), tile,
                      SharedPlaces(tiles, tile.size())};
    layout.tileWidth = tileWidth;
    layout.tileLength = tileLength;
    return layout;
}

// 9 KB: 16384 x 64 pixels in 1024 tiles of 16 x 65488, each the same progressive JPEG of 99
// scans. Decoded whole, a minute of work.
inline std::string JpegTilesTiff() {
    return TiffFile(SharedTiles(16384, 64, 16, 65488, 7, ManyScanJpeg(16, 65488, 98)));
}

// 41 KB: 16384 x 2048 pixels in 1024 deflate tiles of 16 x 2,097,152, all the same zeros.
inline std::string DeflateTilesTiff() {
    return TiffFile(SharedTiles(16384, 2048, 16, 2097152, 8,
                                Deflated(std::string(size_t(16) * 2097152, '\0'))));
}

} // namespace quorvane::test
