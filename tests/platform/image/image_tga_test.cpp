// TGA files read by TdxBitmap::LoadFromFile. The uncompressed layouts are read straight into the
// pixels by our own reader, and give the pixels stb_image decodes from the same bytes, so that
// they agree with the other layouts, which go to stb_image; those others give pixels worked out
// by hand for tiny files, among them files as long as their header allows, which the bound on
// the bytes read for stb_image must not cut short. A header asking for more pixels than its file
// can carry, or for more than the texture limits, is refused.
#include "platform/dx/bitmap.h"
#include "platform/image/tga_file.h"
#include "temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace quorvane {
namespace {

using test::PatternTga;
using test::TgaFile;
using test::TgaHeaderBytes;
using test::TgaLayout;

// The four bytes of pixel index (counted from the top row) of a loaded bitmap.
std::vector<uint8_t> PixelAt(const TdxBitmap& bitmap, size_t index) {
    const uint8_t* bits = bitmap.Bits() + index * 4;
    return {bits, bits + 4};
}

// All the pixels of a loaded bitmap.
std::vector<uint8_t> PixelsOf(const TdxBitmap& bitmap) {
    const uint8_t* bits = bitmap.Bits();
    return {bits, bits + size_t(bitmap.Width()) * size_t(bitmap.Height()) * 4};
}

// The 16-bit little-endian field at offset at: the width at 12, the height at 14.
int LoadU16(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8;
}

// A file of a run-length encoded grey image at its densest: every packet repeats one pixel 128
// times, two bytes for 128 pixels.
std::vector<uint8_t> DensestRunLength(int width, int height, uint8_t grey) {
    std::vector<uint8_t> bytes = TgaHeaderBytes(11, 8, width, height);
    for (int i = 0; i < width * height / 128; ++i) {
        bytes.push_back(0xFF);
        bytes.push_back(grey);
    }
    return bytes;
}

// What a file is made of: its bytes, then zeros up to its size (a sparse file).
struct FileContents {
    std::vector<uint8_t> bytes;
    size_t size = 0; // 0: as long as its bytes, else zero bytes after them up to this size
};

// What stb_image makes of the file of the layout, as RGBA; a file cut short reads as if it went
// on in zeros.
struct Reference {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};
Reference StbImageDecode(const TgaLayout& layout) {
    std::vector<uint8_t> bytes = PatternTga(layout);
    TgaLayout whole = layout;
    whole.keep = SIZE_MAX;
    bytes.resize(PatternTga(whole).size());
    Reference reference;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                            &reference.width, &reference.height, &channels, 4);
    if (pixels) {
        reference.pixels.assign(pixels, pixels + size_t(reference.width) * reference.height * 4);
        stbi_image_free(pixels);
    }
    return reference;
}

class TgaFiles : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path path = folder / name;
        test::WriteWhole(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return path.string();
    }
    const test::TempFolder folder;
};

// A file holds at most 128 pixels a byte (a run-length packet's most): a header that asks for
// more is refused before anything is allocated, however the pixels are stored, and so is one
// beyond the texture limits of 16384 pixels a side and 128 MiB. Real files, whole or cut short,
// load, the missing pixels zero.
TEST_F(TgaFiles, TheFileSizeBoundsThePixelsAHeaderMayAskFor) {
    std::vector<uint8_t> densest = DensestRunLength(256, 64, 0x10);
    std::vector<uint8_t> densestHalf(densest.begin(), densest.begin() + 18 + 128);
    std::vector<uint8_t> runLengthBomb = TgaHeaderBytes(10, 8, 16384, 16384);
    runLengthBomb.insert(runLengthBomb.end(), {0xFF, 0x10});
    std::vector<uint8_t> foundByFuzzing = TgaHeaderBytes(10, 8, 4863, 832);
    foundByFuzzing.insert(foundByFuzzing.end(), {0xFF, 0x10});
    const std::vector<uint8_t> realImage = PatternTga({2, 24, 64, 64});
    const std::vector<uint8_t> realTwoThirds(realImage.begin(),
                                             realImage.begin() + 18 + 64 * 64 * 3 * 2 / 3);
    struct Case {
        std::string name;
        FileContents file;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"header alone asking for 16384 x 16384", {TgaHeaderBytes(2, 24, 16384, 16384)}, false},
        {"run-length packet asking for 16384 x 16384", {runLengthBomb}, false},
        {"run-length packet asking for 4863 x 832", {foundByFuzzing}, false},
        {"header alone asking for 128 pixels a byte", {TgaHeaderBytes(2, 24, 48, 48)}, true},
        {"header alone asking for one pixel more", {TgaHeaderBytes(2, 24, 461, 5)}, false},
        {"run-length at its densest", {densest}, true},
        {"run-length at its densest, cut short by half", {densestHalf}, true},
        {"uncompressed, cut short by a third", {realTwoThirds}, true},
        {"16385 pixels wide", {TgaHeaderBytes(2, 24, 16385, 1), 18 + 16385 * 3}, false},
        {"16384 pixels wide", {TgaHeaderBytes(2, 24, 16384, 1), 18 + 16384 * 3}, true},
        {"128 MiB of pixels", {TgaHeaderBytes(3, 8, 8192, 4096), 18 + 8192 * 4096}, true},
        {"128 MiB and one row", {TgaHeaderBytes(3, 8, 8192, 4097), 18 + 8192 * 4097}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = c.file.bytes;
        bytes.resize(std::max(bytes.size(), c.file.size), 0);
        const std::string path = Write("image.tga", bytes);
        const int width = LoadU16(c.file.bytes, 12);
        const int height = LoadU16(c.file.bytes, 14);
        TdxBitmap bitmap(1, 1);
        if (c.loads) {
            bitmap.LoadFromFile(path);
            EXPECT_EQ(bitmap.Width(), width);
            EXPECT_EQ(bitmap.Height(), height);
        } else {
            EXPECT_THROW(bitmap.LoadFromFile(path), EdxBitmapError);
            EXPECT_EQ(bitmap.Width(), 1);
        }
    }

    // The pixels of the densest run-length file: grey where the packets are, zero after them.
    TdxBitmap whole;
    whole.LoadFromFile(Write("whole.tga", densest));
    TdxBitmap half;
    half.LoadFromFile(Write("half.tga", densestHalf));
    const std::vector<uint8_t> grey = {0x10, 0x10, 0x10, 0xFF};
    const std::vector<uint8_t> zero = {0, 0, 0, 0xFF};
    for (const size_t pixel : {size_t{0}, size_t{256 * 64 - 1}}) {
        EXPECT_EQ(PixelAt(whole, pixel), grey) << pixel;
    }
    EXPECT_EQ(PixelAt(half, 256 * 32 - 1), grey);
    EXPECT_EQ(PixelAt(half, 256 * 32), zero);
}

// Our own reader of these layouts against another one.
TEST_F(TgaFiles, UncompressedFilesGiveThePixelsStbImageDecodes) {
    const std::vector<std::pair<std::string, TgaLayout>> cases = {
        {"24-bit, bottom row first", {2, 24, 3, 2}},
        {"24-bit, top row first, with an identifier", {2, 24, 3, 2, true, 5}},
        {"24-bit, one pixel", {2, 24, 1, 1}},
        {"32-bit", {2, 32, 2, 3}},
        {"32-bit, top row first", {2, 32, 2, 3, true}},
        {"grey", {3, 8, 5, 2}},
        {"grey and alpha", {3, 16, 2, 2}},
        {"colour type with 8 bits", {2, 8, 2, 2}},
        {"grey type with 24 bits", {3, 24, 2, 2}},
        {"more rows than one read takes", {2, 24, 2, 1500}},
        {"cut inside a row", {2, 24, 4, 4, false, 0, 18 + 3 * 4 * 2 + 5}},
        {"cut after the header", {2, 32, 2, 2, false, 0, 18}},
        {"cut in the second thousand rows", {2, 24, 1, 1500, true, 0, 18 + 3 * 1200 + 1}},
    };
    for (const auto& [name, layout] : cases) {
        SCOPED_TRACE(name);
        const Reference reference = StbImageDecode(layout);
        ASSERT_FALSE(reference.pixels.empty()) << stbi_failure_reason();

        TdxBitmap bitmap;
        bitmap.LoadFromFile(Write("image.tga", PatternTga(layout)));
        ASSERT_EQ(bitmap.Width(), reference.width);
        ASSERT_EQ(bitmap.Height(), reference.height);
        EXPECT_EQ(PixelsOf(bitmap), reference.pixels);
    }
}

// The pixels of tiny files worked out by hand. The 16-bit colours have channels of 0 or 31 only,
// which read as 0 and 255 however five bits are widened to eight. The files of "one raw packet a
// pixel" are as long as their header allows, identifier and colour map included, so that the
// last pixel is in the last bytes that may be read.
TEST_F(TgaFiles, RunLengthSixteenBitAndColourMappedFilesGiveTheirPixels) {
    const std::vector<uint8_t> colourMap = {
        0x00, 0x00, 0xFF, // red
        0x00, 0xFF, 0x00, // green
        0xFF, 0x00, 0x00, // blue
        0x10, 0x20, 0x30, // blue, green, red of the fourth
    };
    struct Case {
        std::string name;
        TgaLayout layout;
        std::vector<uint8_t> data;   // as stored, packets included
        std::vector<uint8_t> pixels; // red, green, blue, alpha; top row first
    };
    const std::vector<Case> cases = {
        {"run-length, 24-bit, bottom row first",
         {10, 24, 3, 2},
         {0x82, 0x10, 0x20, 0x30,  // a run of three
          0x00, 0x40, 0x50, 0x60,  // a raw packet of one
          0x81, 0x70, 0x80, 0x90}, // a run of two
         {0x60, 0x50, 0x40, 255, 0x90, 0x80, 0x70, 255, 0x90, 0x80, 0x70, 255, //
          0x30, 0x20, 0x10, 255, 0x30, 0x20, 0x10, 255, 0x30, 0x20, 0x10, 255}},
        {"run-length, 32-bit, top row first, with an identifier, one raw packet a pixel",
         {10, 32, 2, 2, true, 3},
         {0, 1, 2, 3, 4, 0, 5, 6, 7, 8, 0, 9, 10, 11, 12, 0, 13, 14, 15, 16},
         {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16}},
        {"16-bit colour, bottom row first",
         {2, 16, 3, 2},
         {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00,                     // red, green, blue
          0xFF, 0x7F, 0x00, 0x00, 0xE0, 0x7F},                    // white, black, yellow
         {255, 255, 255, 255, 0, 0,   0, 255, 255, 255, 0,   255, //
          255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255}},
        {"colour-mapped, bottom row first",
         {1, 8, 3, 2},
         {0, 1, 2, 3, 3, 0},
         {0x30, 0x20, 0x10, 255, 0x30, 0x20, 0x10, 255, 255, 0, 0,   255, //
          255,  0,    0,    255, 0,    255,  0,    255, 0,   0, 255, 255}},
        {"colour-mapped, run-length, top row first, with an identifier, one raw packet a pixel",
         {9, 8, 2, 2, true, 4},
         {0, 2, 0, 1, 0, 0, 0, 3},
         {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0x30, 0x20, 0x10, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdxBitmap bitmap;
        bitmap.LoadFromFile(Write("image.tga", TgaFile(c.layout, c.data, colourMap)));
        ASSERT_EQ(bitmap.Width(), c.layout.width);
        ASSERT_EQ(bitmap.Height(), c.layout.height);
        EXPECT_EQ(PixelsOf(bitmap), c.pixels);
    }
}

// Bytes a file does not have are zero, never whatever the memory held: opaque black for 24 bits.
TEST_F(TgaFiles, PixelsPastTheEndOfTheFileAreZero) {
    TdxBitmap bitmap;
    bitmap.LoadFromFile(Write("short.tga", PatternTga({2, 24, 2, 2, true, 0, 18 + 3 * 3})));
    const uint8_t* bits = std::as_const(bitmap).Bits();
    EXPECT_EQ(std::vector<uint8_t>(bits + 12, bits + 16), (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_NE(std::vector<uint8_t>(bits + 8, bits + 12), (std::vector<uint8_t>{0, 0, 0, 255}));
}

} // namespace
} // namespace quorvane
