// TIFF files: real ones as encoders write them (every compression the walk lets through, 16-bit
// samples, alpha, big-endian, tiles) still load, while a first directory that would cost the
// decoder far more than the file holds is refused before decoding: more tags than an image
// needs, a compression that decodes what its own data declares, samples of more than 16 bits,
// more than 64 bits a pixel, and BigTIFF. A directory the walk cannot read is left to the
// decoder.
#include "platform/dx/bitmap.h"
#include "platform/image/buffered_file.h"
#include "platform/image/costly_images.h"
#include "platform/image/image_file_fixture.h"
#include "platform/image/tiff_directory.h"
#include "platform/image/tiff_files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

using test::TiffEntry;
using test::TiffImage;
using test::TiffSampleTags;

using test::kModelFiles;
using test::PixelsOf;
using test::Quoted;

class TiffDirectory : public test::ImageFileTest {
protected:
    // What TiffRefusal says of the bytes.
    std::string RefusalOf(const std::string& bytes) {
        return WalkOver("walk.tif", bytes, &TiffRefusal);
    }
};

// Every compression the walk lets through, as an encoder writes it, and the layouts real files
// take; the lossless ones give the pixels of the file they were made from.
TEST_F(TiffDirectory, RealFilesLoad) {
    const fs::path faerie = kModelFiles / "MD2/faerie2.bmp";
    const fs::path arrow = kModelFiles / "glTF2/textureTransform/Arrow.png";
    struct Case {
        std::string name;
        fs::path source;
        std::string options; // of convert, making the file from the source
        bool samePixels;     // as the source
        int width;
        int height;
    };
    const std::vector<Case> cases = {
        {"none.tif", faerie, "", true, 220, 193},
        {"deflate.tif", faerie, "-compress zip", true, 220, 193},
        {"lzw.tif", faerie, "-compress lzw", true, 220, 193},
        {"packbits.tif", faerie, "-compress rle", true, 220, 193},
        {"jpeg.tif", faerie, "-compress jpeg", false, 220, 193},
        {"group4.tif", faerie, "-monochrome -compress group4", false, 220, 193},
        {"group3.tif", faerie, "-monochrome -compress fax", false, 220, 193},
        {"rgb16.tif", faerie, "-type TrueColor -depth 16", true, 220, 193},
        {"big-endian.tif", faerie, "-define tiff:endian=msb", true, 220, 193},
        {"tiled.tif", faerie, "-define tiff:tile-geometry=64x64", true, 220, 193},
        {"grey-alpha.tif", arrow, "", true, 128, 128},
        {"rgba.tif", arrow, "-type TrueColorAlpha", true, 128, 128},
        {"rgba16.tif", arrow, "-type TrueColorAlpha -depth 16 -compress zip", true, 128, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell("convert " + Quoted(c.source) + " " + c.options + " " + c.name);
        TdxBitmap bitmap;
        ASSERT_EQ(LoadError((folder / c.name).string(), bitmap), "");
        EXPECT_EQ(bitmap.Width(), c.width);
        EXPECT_EQ(bitmap.Height(), c.height);
        if (c.samePixels) {
            TdxBitmap source;
            source.LoadFromFile(c.source.string());
            EXPECT_TRUE(PixelsOf(bitmap) == PixelsOf(source));
        }
    }
}

// Each costly shape, in both byte orders, beside the same shape just within the bounds. The
// images are small: without the bounds they would load (or fail otherwise), not hang.
TEST_F(TiffDirectory, CostlyDirectoriesAreRefused) {
    const auto zeros = [](int width, int height, int samples, int bits) {
        return std::string(size_t(width) * height * samples * bits / 8, '\0');
    };
    const auto image = [&](int samples, int bits) {
        return TiffImage{4, 4, TiffSampleTags(samples, bits), zeros(4, 4, samples, bits)};
    };
    const auto compressed = [](int compression) {
        // What the strip holds is never looked at.
        return TiffImage{16, 16, TiffSampleTags(1, 8, compression), std::string(64, '\x5A')};
    };
    // The image's own entries are 9, its size, strip and samples.
    const auto withUnknownTags = [&](int count) {
        TiffImage tags = image(1, 8);
        for (int i = 0; i < count; ++i) {
            tags.tags.push_back({40000 + i, test::kTiffByte, {1}});
        }
        return tags;
    };
    // The survey's shape: a row of a few pixels, each of 65535 samples, deflated.
    TiffImage manySamples{4, 1, TiffSampleTags(65535, 8, 8), ""};
    manySamples.strip = test::Deflated(zeros(4, 1, 65535, 8));
    TiffImage compressionTwice = image(1, 8);
    compressionTwice.tags.push_back({test::kTiffCompression, test::kTiffShort, {34661}});
    TiffImage compressionAsLong = compressed(1);
    compressionAsLong.tags[1] = {test::kTiffCompression, test::kTiffLong, {34661}};
    TiffImage compressionAsLong8 = compressed(1);
    compressionAsLong8.tags[1] = {test::kTiffCompression, test::kTiffLong8, {50001}};

    const std::string tags = "more tags than an image needs";
    const std::string compression = "a compression not read here";
    const std::string deep = "samples of more than 16 bits";
    const std::string wide = "more than 64 bits a pixel";
    struct Case {
        std::string name;
        TiffImage image;
        std::string reason; // "" for one that loads
    };
    const std::vector<Case> cases = {
        {"256 entries", withUnknownTags(256 - 9), ""},
        {"257 entries", withUnknownTags(257 - 9), tags},
        {"JBIG", compressed(34661), compression},
        {"WebP", compressed(50001), compression},
        {"LZMA", compressed(34925), compression},
        {"old-style JPEG", compressed(6), compression},
        {"JBIG after none", compressionTwice, compression},
        {"JBIG as a LONG", compressionAsLong, compression},
        {"WebP as a LONG8", compressionAsLong8, compression},
        {"grey of 16 bits", image(1, 16), ""},
        {"grey of 32 bits", image(1, 32), deep},
        {"RGB of 32 bits, out of the entry", image(3, 32), deep},
        {"RGBA of 16 bits", image(4, 16), ""},
        {"RGBA and an extra sample of 16 bits", image(5, 16), wide},
        {"RGBA and four extra samples of 8 bits", image(8, 8), ""},
        {"RGBA and five extra samples of 8 bits", image(9, 8), wide},
        {"65535 samples", manySamples, wide},
    };
    for (const bool bigEndian : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (bigEndian ? ", big-endian" : ", little-endian"));
            TiffImage tiff = c.image;
            tiff.bigEndian = bigEndian;
            const std::string path = Write("costly.tif", test::TiffFile(tiff));
            TdxBitmap bitmap;
            const std::string error = LoadError(path, bitmap);
            if (c.reason.empty()) {
                EXPECT_EQ(error, "");
                EXPECT_EQ(bitmap.Width(), tiff.width);
            } else {
                EXPECT_EQ(error, "Cannot read the image \"" + path + "\": " + c.reason);
            }
        }
    }
}

// The decoder reads BigTIFF files too; texture maps are classic TIFF.
TEST_F(TiffDirectory, ABigTiffFileIsRefused) {
    Shell("convert " + Quoted(kModelFiles / "MD2/faerie2.bmp") + " classic.tif");
    Shell("tiffcp -8 classic.tif big.tif");
    TdxBitmap bitmap;
    const std::string path = (folder / "big.tif").string();
    EXPECT_EQ(LoadError(path, bitmap),
              "Cannot read the image \"" + path + "\": BigTIFF files are not read");
}

// A directory the walk cannot read whole, or a value it cannot read, refuses nothing: the decoder
// refuses such a file on its own. The walk never reads beyond the first directory.
TEST_F(TiffDirectory, WhatTheWalkCannotReadIsLeftToTheDecoder) {
    // 4 x 4 RGB of 32 bits: the BitsPerSample values lie after the directory.
    TiffImage deep{4, 4, TiffSampleTags(3, 32), std::string(4 * 4 * 12, '\0')};
    const std::string whole = test::TiffFile(deep);
    ASSERT_EQ(RefusalOf(whole), "samples of more than 16 bits");
    // The file ends with the only values that do not fit in their entries, the 6 bytes of
    // BitsPerSample; the directory and the next one's offset come right before them.
    const size_t values = whole.size() - 6;
    for (size_t size = 0; size < values; ++size) {
        SCOPED_TRACE(testing::Message() << "cut to " << size << " bytes");
        EXPECT_EQ(RefusalOf(whole.substr(0, size)), "");
    }
    EXPECT_EQ(RefusalOf(whole.substr(0, values + 2)), "samples of more than 16 bits");

    const auto withDirectoryAt = [&](uint32_t offset) {
        std::string bytes = whole;
        for (int i = 0; i < 4; ++i) {
            bytes[4 + i] = static_cast<char>(offset >> 8 * i & 0xFF);
        }
        return bytes;
    };
    EXPECT_EQ(RefusalOf(withDirectoryAt(uint32_t(whole.size()))), "");
    EXPECT_EQ(RefusalOf(withDirectoryAt(0xFFFFFFFF)), "");
    EXPECT_EQ(RefusalOf(withDirectoryAt(0)), ""); // "II": 18761 entries, more than the file
    EXPECT_EQ(RefusalOf(std::string("II*\0\x08\0\0\0", 8)), "");      // no directory
    EXPECT_EQ(RefusalOf(std::string("IM*\0\x08\0\0\0\0\0", 10)), ""); // no byte order
    // A next directory that is the first again: the walk reads one directory and ends.
    TiffImage plain{4, 4, TiffSampleTags(1, 8), std::string(16, '\0')};
    std::string looped = test::TiffFile(plain);
    const size_t next = 8 + 16 + 2 + 12 * 9;
    looped.replace(next, 4, looped.substr(4, 4));
    EXPECT_EQ(RefusalOf(looped), "");
}

} // namespace
} // namespace quorvane
