// TIFF files: every compression and sample format the decoder reads, as the encoders in use write
// them (BigTIFF, floating-point samples, tiles, LZMA and Zstandard among them), loads with the
// decoder's own pixels. What a file costs is counted from its first directory and its strips or
// tiles: the decoder's image where it is deeper than the texture, its strip or tile buffer, the
// area of tiles beyond the image's, the scans of JPEG tiles, the size JBIG data declares and
// what WebP data costs its decoder, tiles that share their bytes counted for each. Refused before
// decoding: more tags than an image needs, a compression the decoder lacks, a JPEG tile of more
// scans than an image needs, JPEG tiles that overlap. A directory the walk cannot read is left to
// the decoder.
#include "platform/dx/bitmap.h"
#include "platform/image/buffered_file.h"
#include "platform/image/costly_images.h"
#include "platform/image/image_file.h"
#include "platform/image/image_file_fixture.h"
#include "platform/image/qt_pixels.h"
#include "platform/image/tiff_files.h"
#include "platform/image/tiff_segments.h"
#include "platform/image/webp_chunks.h"
#include "platform/image/webp_files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

using test::SharedTiles;
using test::TiffEntry;
using test::TiffImage;
using test::TiffLayout;
using test::TiffSampleTags;

using test::kModelFiles;
using test::PixelsOf;
using test::Quoted;

// A grey progressive JPEG of width x height of scans scans, the tile or strip of a TIFF file.
std::string JpegTile(int width, int height, int scans) {
    return test::ManyScanJpeg(width, height, scans - 1);
}

// The header of JBIG data of a plane of width x height, and a little of its data.
std::string JbigSegment(uint32_t width, uint32_t height) {
    std::string bytes = {0, 0, 1, 0};
    test::PutU32BE(bytes, width);
    test::PutU32BE(bytes, height);
    test::PutU32BE(bytes, 128); // rows a stripe
    return bytes + std::string("\x00\x00\x03\x00\x12\x34", 6);
}

// A lossless WebP stream declaring width x height, with a little of its data.
std::string WebpSegment(uint32_t width, uint32_t height) {
    test::LosslessBits header;
    test::PutLosslessHeader(header, static_cast<int>(width), static_cast<int>(height));
    const std::string chunk = header.Bytes() + std::string(8, '\0');
    std::string bytes = "RIFF";
    test::PutValue(bytes, 4 + 8 + chunk.size(), 4, false);
    bytes += "WEBPVP8L";
    test::PutValue(bytes, chunk.size(), 4, false);
    return bytes + chunk;
}

// The tags of a grey image of 8 bits of the compression.
std::vector<TiffEntry> GreyTags(int compression) {
    return TiffSampleTags(1, 8, compression);
}

class TiffDirectory : public test::ImageFileTest {
protected:
    WalkVerdict VerdictOf(const std::string& bytes) {
        return WalkOver("walk.tif", bytes, [](BufferedFile& file) { return TiffVerdict(file); });
    }
    std::string RefusalOf(const std::string& bytes) { return VerdictOf(bytes).refusal; }
};

// Every compression the decoder is built with and the layouts and sample formats encoders write,
// each loading with the pixels Qt's reader makes of it; the lossless ones with the pixels of the
// file they were made from.
TEST_F(TiffDirectory, RealFilesLoad) {
    const fs::path faerie = kModelFiles / "MD2/faerie2.bmp";
    const fs::path arrow = kModelFiles / "glTF2/textureTransform/Arrow.png";
    Shell("convert " + Quoted(faerie) + " -type TrueColor rgb.tif");
    Shell("convert " + Quoted(faerie) + " -type TrueColor -resize 512x512! rgb512.tif");
    Shell("convert " + Quoted(faerie) + " -type TrueColor -resize 512x512! rgb512.bmp");
    const std::string rgb = (folder / "rgb.tif").string();
    struct Case {
        std::string name;
        std::string command; // making the file
        std::string same;    // a file of the same pixels, or ""
        int width;
        int height;
    };
    const auto convert = [&](const fs::path& source, const std::string& options,
                             const std::string& name) {
        return "convert " + Quoted(source) + " " + options + " " + name;
    };
    const auto tiffcp = [](const std::string& options, const std::string& source,
                           const std::string& name) {
        return "tiffcp " + options + " " + source + " " + name;
    };
    // ImageMagick warns of a tag its TIFF library does not know, and exits with 1.
    const auto floating = [](int bits, const std::string& name) {
        return "convert rgb.tif -define quantum:format=floating-point -depth " +
               std::to_string(bits) + " " + name + " 2>/dev/null; test -s " + name;
    };
    const std::string pillow = "/usr/bin/python3 -c \"from PIL import Image; "
                               "Image.open('rgb.tif').save(";
    const std::string source = faerie.string();
    const std::vector<Case> cases = {
        {"none.tif", convert(faerie, "", "none.tif"), source, 220, 193},
        {"deflate.tif", convert(faerie, "-compress zip", "deflate.tif"), source, 220, 193},
        {"lzw.tif", convert(faerie, "-compress lzw", "lzw.tif"), source, 220, 193},
        {"packbits.tif", convert(faerie, "-compress rle", "packbits.tif"), source, 220, 193},
        {"jpeg.tif", convert(faerie, "-compress jpeg", "jpeg.tif"), "", 220, 193},
        {"group4.tif", convert(faerie, "-monochrome -compress group4", "group4.tif"), "", 220, 193},
        {"group3.tif", convert(faerie, "-monochrome -compress fax", "group3.tif"), "", 220, 193},
        {"rgb16.tif", convert(faerie, "-type TrueColor -depth 16", "rgb16.tif"), source, 220, 193},
        {"float32.tif", floating(32, "float32.tif"), source, 220, 193},
        {"float16.tif", floating(16, "float16.tif"), "", 220, 193},
        {"big-endian.tif", convert(faerie, "-define tiff:endian=msb", "big-endian.tif"), source,
         220, 193},
        {"tiled.tif", convert(faerie, "-define tiff:tile-geometry=64x64", "tiled.tif"), source, 220,
         193},
        {"grey-alpha.tif", convert(arrow, "", "grey-alpha.tif"), arrow.string(), 128, 128},
        {"rgba.tif", convert(arrow, "-type TrueColorAlpha", "rgba.tif"), arrow.string(), 128, 128},
        {"rgba16.tif", convert(arrow, "-type TrueColorAlpha -depth 16 -compress zip", "rgba16.tif"),
         arrow.string(), 128, 128},
        {"lzma.tif", tiffcp("-c lzma", rgb, "lzma.tif"), source, 220, 193},
        {"zstd.tif", tiffcp("-c zstd", rgb, "zstd.tif"), source, 220, 193},
        {"lerc.tif", tiffcp("-c lerc", rgb, "lerc.tif"), source, 220, 193},
        {"webp.tif", tiffcp("-c webp", rgb, "webp.tif"), "", 220, 193},
        {"bigtiff.tif", tiffcp("-8", rgb, "bigtiff.tif"), source, 220, 193},
        {"strips-of-16.tif", tiffcp("-r 16", rgb, "strips-of-16.tif"), source, 220, 193},
        {"planes.tif", tiffcp("-p separate", rgb, "planes.tif"), source, 220, 193},
        {"jpeg-strips.tif", tiffcp("-c jpeg -r 16", rgb, "jpeg-strips.tif"), "", 220, 193},
        {"tiles-256.tif", tiffcp("-t", "rgb512.tif", "tiles-256.tif"),
         (folder / "rgb512.bmp").string(), 512, 512},
        {"jpeg-tiles.tif", tiffcp("-t -c jpeg", "rgb512.tif", "jpeg-tiles.tif"), "", 512, 512},
        {"planes-in-tiles.tif", tiffcp("-t -p separate", "rgb512.tif", "planes-in-tiles.tif"),
         (folder / "rgb512.bmp").string(), 512, 512},
        {"pillow.tif", pillow + "'pillow.tif')\"", source, 220, 193},
        {"pillow-deflate.tif", pillow + "'pillow-deflate.tif', compression='tiff_adobe_deflate')\"",
         source, 220, 193},
        {"exiftool.tif",
         "cp none.tif exiftool.tif && exiftool -q -overwrite_original -Artist=A -Copyright=B "
         "-ImageDescription=C -XMP-dc:Title=D exiftool.tif",
         source, 220, 193},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell(c.command);
        const std::string path = (folder / c.name).string();
        TdxBitmap bitmap;
        ASSERT_EQ(LoadError(path, bitmap), "");
        EXPECT_EQ(bitmap.Width(), c.width);
        EXPECT_EQ(bitmap.Height(), c.height);
        EXPECT_TRUE(PixelsOf(bitmap) == test::ReadWithQt(path).rgba);
        if (!c.same.empty()) {
            TdxBitmap same;
            same.LoadFromFile(c.same);
            EXPECT_TRUE(PixelsOf(bitmap) == PixelsOf(same));
        }
    }
}

// tiffcp writes tiles of 256 x 256 pixels even for a smaller image; the decoder refuses a tile
// larger than its image, but the walk refuses nothing: such tiles cost what they hold.
TEST_F(TiffDirectory, TilesLargerThanTheImageCostLittle) {
    Shell("convert " + Quoted(kModelFiles / "MD2/faerie2.bmp") + " -type TrueColor rgb.tif");
    Shell("tiffcp -t rgb.tif tiled.tif");
    const std::string path = (folder / "tiled.tif").string();
    EXPECT_EQ(RefusalOf(test::ReadWhole(path)), "");
    const int64_t image = 220 * 193 * 4;
    const int64_t tile = 256 * 256;
    EXPECT_EQ(HeaderOf(path).costBytes, image + tile * 3 + tile - 220 * 193);
}

// The cost of each shape, counted exactly, in both byte orders and as BigTIFF: the images are
// small, the counts what the decoder does with them.
TEST_F(TiffDirectory, ShapesAreCountedAtTheirCost) {
    const int64_t image = 64 * 16; // the grey image, one byte a pixel beside the texture
    // 4 tiles of 16 x 1024 over 64 x 16 pixels, all the same deflated zeros.
    const std::string zeros = test::Deflated(std::string(16 * 1024, '\0'));
    TiffLayout deflateTiles = SharedTiles(64, 16, 16, 1024, 8, zeros);
    TiffLayout deflateStrip{64, 16, GreyTags(8), zeros, {{0, zeros.size()}}};
    deflateStrip.rowsPerStrip = 1024; // beyond the image: the decoder stops at its last row
    TiffLayout deflateStrips{64, 16, GreyTags(8), zeros, test::SharedPlaces(4, zeros.size())};
    deflateStrips.rowsPerStrip = 4;
    // Strips of 5 rows: the last holds one row of the image, and the decoder decodes that one.
    TiffLayout cutStrips{64, 16, GreyTags(8), zeros, test::SharedPlaces(4, zeros.size())};
    cutStrips.rowsPerStrip = 5;
    // The same tiles as progressive JPEG of 10 scans of 16 x 64 pixels, 2 x 8 blocks; and four
    // copies of it, one a tile.
    const std::string jpeg = JpegTile(16, 64, 10);
    const int64_t tileBlocks = 2 * 8;
    TiffLayout jpegTiles = SharedTiles(64, 16, 16, 64, 7, jpeg);
    TiffLayout jpegCopies = jpegTiles;
    jpegCopies.data = jpeg + jpeg + jpeg + jpeg;
    jpegCopies.places = {{0, jpeg.size()},
                         {jpeg.size(), jpeg.size()},
                         {2 * jpeg.size(), jpeg.size()},
                         {3 * jpeg.size(), jpeg.size()}};
    // RGB in planes apart: three planes of 4 tiles each.
    TiffLayout planes = SharedTiles(64, 16, 16, 1024, 8, zeros);
    planes.tags = TiffSampleTags(3, 8, 8);
    planes.tags.push_back({284, test::kTiffShort, {2}});
    planes.places = test::SharedPlaces(12, zeros.size());
    // JBIG and WebP strips declaring more than their strips.
    const std::string jbig = JbigSegment(1000, 300);
    TiffLayout jbigStrips{64, 16, GreyTags(34661), jbig, test::SharedPlaces(2, jbig.size())};
    jbigStrips.rowsPerStrip = 8;
    const std::string webp = test::WebpFile(test::ManyGroupsChunk(640, 100, 1500));
    TiffLayout webpStrip{64, 16, TiffSampleTags(3, 8, 50001), webp, {{0, webp.size()}}};
    // What the WebP data costs its decoder, as a WebP file alone.
    const WalkVerdict webpAlone = WalkOver("alone.webp", webp, [&](BufferedFile& file) {
        return WebpStreamVerdict(file, 0, int64_t(webp.size()));
    });
    ASSERT_EQ(webpAlone.refusal, "");
    ASSERT_GT(webpAlone.peakBytes, 1500 * 1024); // tables for each group
    // 16-bit and floating-point RGB in one strip.
    TiffLayout rgb16{64, 16, TiffSampleTags(3, 16), "", {{0, 0}}};
    TiffLayout float32{64, 16, TiffSampleTags(3, 32), "", {{0, 0}}};
    float32.tags.push_back({339, test::kTiffShort, {3, 3, 3}});

    struct Case {
        std::string name;
        TiffLayout layout;
        int64_t peakBytes;
        int64_t workPixels;
    };
    const std::vector<Case> cases = {
        {"deflate tiles beyond the image", deflateTiles, image + 16 * 1024, 4 * 16 * 1024 - image},
        {"a deflate strip beyond the image", deflateStrip, image + image, 0},
        {"deflate strips", deflateStrips, image + 64 * 4, 0},
        {"deflate strips, the last cut by the image", cutStrips, image + 64 * 5, 0},
        {"JPEG tiles taking the same bytes", jpegTiles, image + 16 * 64 + tileBlocks * 128,
         4 * 16 * 64 - image + 4 * 9 * tileBlocks * 64},
        {"JPEG tiles, a copy each", jpegCopies, image + 16 * 64 + tileBlocks * 128,
         4 * 16 * 64 - image + 4 * 9 * tileBlocks * 64},
        {"RGB tiles in planes apart", planes, 16 * 1024, 3 * (4 * 16 * 1024 - image)},
        {"JBIG strips declaring 1000 x 300", jbigStrips, image + 64 * 8 + 125 * 300,
         2 * 1000 * 300},
        {"a WebP strip of 640 x 100 and 1500 groups", webpStrip, 64 * 16 * 3 + webpAlone.peakBytes,
         640 * 100 + webpAlone.workPixels},
        {"16-bit RGB", rgb16, 4 * image + 64 * 16 * 6, 0},
        {"floating-point RGB", float32, 12 * image + 64 * 16 * 12, image},
    };
    for (const bool bigTiff : {false, true}) {
        for (const bool bigEndian : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(c.name + (bigTiff ? ", BigTIFF" : "") +
                             (bigEndian ? ", big-endian" : ", little-endian"));
                TiffLayout layout = c.layout;
                layout.bigTiff = bigTiff;
                layout.bigEndian = bigEndian;
                const WalkVerdict verdict = VerdictOf(test::TiffFile(layout));
                EXPECT_EQ(verdict.refusal, "");
                EXPECT_EQ(verdict.peakBytes, c.peakBytes);
                EXPECT_EQ(verdict.workPixels, c.workPixels);
            }
        }
    }
}

// The shapes that once cost seconds a map, declined for their cost before a pixel is decoded;
// the same shapes within the image load with the decoder's pixels.
TEST_F(TiffDirectory, CostlyTilesAreDeclinedByTheirCost) {
    for (const std::string& costly : {test::JpegTilesTiff(), test::DeflateTilesTiff()}) {
        SCOPED_TRACE(costly.size());
        const std::string path = Write("costly.tif", costly);
        EXPECT_GT(HeaderOf(path).costBytes, kSharedTextureBytes * 16);
        // Held to what a model's whole allowance could give it.
        TdxBitmap bitmap;
        EXPECT_THROW(bitmap.LoadFromFile(path, kSharedTextureBytes), EdxBitmapError);
    }
    // Within the image: 64 x 64 pixels in tiles of 16 x 64, a JPEG of 99 scans, and of 16 x 16.
    for (const TiffLayout& layout :
         {SharedTiles(64, 64, 16, 64, 7, JpegTile(16, 64, 99)),
          SharedTiles(64, 64, 16, 16, 8, test::Deflated(std::string(16 * 16, '\x40')))}) {
        SCOPED_TRACE(layout.tileLength);
        const std::string path = Write("within.tif", test::TiffFile(layout));
        TdxBitmap bitmap;
        ASSERT_EQ(LoadError(path, bitmap), "");
        EXPECT_EQ(bitmap.Width(), 64);
        EXPECT_TRUE(PixelsOf(bitmap) == test::ReadWithQt(path).rgba);
    }
}

// What no encoder writes, beside the same shape just within the bounds, in both byte orders.
TEST_F(TiffDirectory, WhatNoEncoderWritesIsRefused) {
    const auto image = [](int samples, int bits, int compression = 1) {
        return TiffImage{4, 4, TiffSampleTags(samples, bits, compression),
                         std::string(size_t(4) * 4 * samples * bits / 8, '\0')};
    };
    // The image's own entries are 9, its size, strip and samples.
    const auto withUnknownTags = [&](int count) {
        TiffImage tags = image(1, 8);
        for (int i = 0; i < count; ++i) {
            tags.tags.push_back({40000 + i, test::kTiffByte, {1}});
        }
        return test::TiffFile(tags);
    };
    TiffImage compressionTwice = image(1, 8);
    compressionTwice.tags.push_back({test::kTiffCompression, test::kTiffShort, {6}});
    TiffImage compressionAsLong = image(1, 8);
    compressionAsLong.tags[1] = {test::kTiffCompression, test::kTiffLong, {34712}};
    // JPEG tiles of 100 and 101 scans, and JPEG tiles whose bytes overlap.
    const std::string jpeg = JpegTile(16, 16, 101);
    const std::string small = JpegTile(16, 16, 2);
    TiffLayout overlapping = SharedTiles(32, 16, 16, 16, 7, small);
    overlapping.places = {{0, small.size()}, {small.size() / 2, small.size() / 2}};
    TiffLayout adjoining = overlapping;
    adjoining.data = small + small;
    adjoining.places = {{0, small.size()}, {small.size(), small.size()}};

    const std::string tags = "more tags than an image needs";
    const std::string compression = "a compression not read here";
    struct Case {
        std::string name;
        std::string bytes;
        std::string reason; // "" for one the walk lets through
    };
    const std::vector<Case> cases = {
        {"256 entries", withUnknownTags(256 - 9), ""},
        {"257 entries", withUnknownTags(257 - 9), tags},
        {"old-style JPEG", test::TiffFile(image(1, 8, 6)), compression},
        {"JPEG 2000, as a LONG", test::TiffFile(compressionAsLong), compression},
        {"a compression of no codec", test::TiffFile(image(1, 8, 12345)), compression},
        {"old-style JPEG after none: the first counts", test::TiffFile(compressionTwice), ""},
        {"LZMA", test::TiffFile(image(1, 8, 34925)), ""},
        {"grey of 32 bits", test::TiffFile(image(1, 32)), ""},
        {"65535 samples", test::TiffFile(TiffImage{4, 1, TiffSampleTags(65535, 8, 8), ""}), ""},
        {"JPEG tiles of 100 scans",
         test::TiffFile(SharedTiles(32, 16, 16, 16, 7, JpegTile(16, 16, 100))), ""},
        {"JPEG tiles of 101 scans", test::TiffFile(SharedTiles(32, 16, 16, 16, 7, jpeg)),
         "more scans than an image needs"},
        {"JPEG tiles that overlap", test::TiffFile(overlapping), "strips or tiles that overlap"},
        {"JPEG tiles that adjoin", test::TiffFile(adjoining), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RefusalOf(c.bytes), c.reason);
    }
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        TiffImage refused = image(1, 8, 6);
        refused.bigEndian = bigEndian;
        const std::string path = Write("refused.tif", test::TiffFile(refused));
        TdxBitmap bitmap;
        EXPECT_EQ(LoadError(path, bitmap), Refused(path, compression));
    }
}

// A WebP strip or tile is walked as the WebP file it is: one its decoder refuses is refused
// with the WebP walk's reason, wherever it lies in the TIFF file.
TEST_F(TiffDirectory, WebpStripsAreWalkedAsWebpFiles) {
    const std::string cut = WebpSegment(640, 100); // a lossless header and 8 bytes of zeros
    const std::string reason = WalkOver("alone.webp", cut, [&](BufferedFile& file) {
                                   return WebpStreamVerdict(file, 0, int64_t(cut.size()));
                               }).refusal;
    ASSERT_NE(reason, "");
    for (const bool bigTiff : {false, true}) {
        SCOPED_TRACE(bigTiff ? "BigTIFF" : "classic");
        TiffLayout layout{64, 16, TiffSampleTags(3, 8, 50001), cut, {{0, cut.size()}}};
        layout.bigTiff = bigTiff;
        EXPECT_EQ(RefusalOf(test::TiffFile(layout)), reason);
    }
}

// A directory the walk cannot read whole refuses nothing: the decoder refuses such a file on its
// own. The walk never reads beyond the first directory.
TEST_F(TiffDirectory, WhatTheWalkCannotReadIsLeftToTheDecoder) {
    TiffImage plain{4, 4, TiffSampleTags(1, 8), std::string(16, '\0')};
    const std::string whole = test::TiffFile(TiffImage{4, 4, TiffSampleTags(1, 8, 6), plain.strip});
    ASSERT_EQ(RefusalOf(whole), "a compression not read here");
    // The directory ends 4 bytes (the next one's offset) before the file.
    const size_t directoryEnd = whole.size() - 4;
    for (size_t size = 0; size < directoryEnd; ++size) {
        SCOPED_TRACE(testing::Message() << "cut to " << size << " bytes");
        EXPECT_EQ(RefusalOf(whole.substr(0, size)), "");
    }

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
    EXPECT_EQ(RefusalOf(std::string("II*\0\x08\0\0\0", 8)), "");            // no directory
    EXPECT_EQ(RefusalOf(std::string("IM*\0\x08\0\0\0\0\0", 10)), "");       // no byte order
    EXPECT_EQ(RefusalOf(std::string("II+\0\x08\0\0\0\x10\0\0\0", 12)), ""); // BigTIFF, cut
    // A next directory that is the first again: the walk reads one directory and ends.
    std::string looped = test::TiffFile(plain);
    const size_t next = 8 + 16 + 2 + 12 * 9;
    looped.replace(next, 4, looped.substr(4, 4));
    EXPECT_EQ(RefusalOf(looped), "");
    // Tables of JPEG tiles that end with the file: the tiles it holds are walked.
    TiffLayout tiles = SharedTiles(64, 16, 16, 16, 7, JpegTile(16, 16, 101));
    const std::string tiled = test::TiffFile(tiles);
    EXPECT_EQ(RefusalOf(tiled), "more scans than an image needs");
    EXPECT_EQ(RefusalOf(tiled.substr(0, tiled.size() - 4)), "more scans than an image needs");
}

} // namespace
} // namespace quorvane
