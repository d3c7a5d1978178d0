#pragma once

// TIFF files written byte by byte for the tests of image loading: a classic header in either
// byte order, the pixels in one strip and one directory of any tags.

#include "platform/image/file_bytes.h"

#include <algorithm>
#include <cstdint>
#include <string>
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

// The header, the strip, the directory (its entries sorted by tag) and the values that do not
// fit in their entries.
inline std::string TiffFile(const TiffImage& image) {
    const bool big = image.bigEndian;
    std::vector<TiffEntry> entries = image.tags;
    entries.push_back({256, kTiffLong, {uint64_t(image.width)}});
    entries.push_back({257, kTiffLong, {uint64_t(image.height)}});
    entries.push_back({273, kTiffLong, {8}});
    entries.push_back({278, kTiffLong, {uint64_t(image.height)}});
    entries.push_back({279, kTiffLong, {image.strip.size()}});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });

    std::string bytes = big ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    std::string strip = image.strip;
    strip.resize((strip.size() + 1) / 2 * 2, '\0');
    const uint64_t directory = 8 + strip.size();
    PutValue(bytes, directory, 4, big);
    bytes += strip;
    uint64_t tailAt = directory + 2 + 12 * entries.size() + 4;
    std::string tail;
    PutValue(bytes, entries.size(), 2, big);
    for (const TiffEntry& entry : entries) {
        const int size = TiffTypeBytes(entry.type);
        std::string values;
        for (const uint64_t value : entry.values) {
            PutValue(values, value, size, big);
        }
        PutValue(bytes, entry.tag, 2, big);
        PutValue(bytes, entry.type, 2, big);
        PutValue(bytes, entry.values.size(), 4, big);
        if (values.size() <= 4) {
            bytes += values + std::string(4 - values.size(), '\0');
        } else {
            PutValue(bytes, tailAt + tail.size(), 4, big);
            tail += values;
            tail.resize((tail.size() + 1) / 2 * 2, '\0');
        }
    }
    PutValue(bytes, 0, 4, big); // no next directory
    return bytes + tail;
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

} // namespace quorvane::test
