// BMP files: real ones as encoders write them (every depth, the core header, bit fields with
// alpha, run-length coded rows, rows top down) still load with their pixels, while a file that
// does not give every pixel of the image its header declares is refused before decoding: the
// decoder would leave those pixels as the memory held them. Uncompressed rows must all be in
// the file, to the last byte; run-length codes must write every pixel, within its row.
#include "platform/dx/bitmap.h"
#include "platform/image/bmp_files.h"
#include "platform/image/bmp_rows.h"
#include "platform/image/buffered_file.h"
#include "platform/image/image_file_fixture.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

using test::BmpFile;
using test::BmpLayout;
using test::BmpStride;

using test::kModelFiles;
using test::PixelsOf;
using test::Quoted;

const std::string kEndsEarly = "the file ends before its pixels";
const std::string kUnwritten = "the file leaves pixels unwritten";

class BmpRows : public test::ImageFileTest {
protected:
    // Loads the bytes as a file: "" when they load, else the reason of the refusal.
    std::string Refusal(const std::string& bytes, TdxBitmap& bitmap) {
        const std::string path = Write("rows.bmp", bytes);
        const std::string error = LoadError(path, bitmap);
        const std::string start = "Cannot read the image \"" + path + "\": ";
        return error.rfind(start, 0) == 0 ? error.substr(start.size()) : error;
    }

    // What BmpRefusal says of the bytes.
    std::string RefusalOf(const std::string& bytes) {
        return WalkOver("walk.bmp", bytes, &BmpRefusal);
    }
};

// The same BMP file with its rows top down: the height negated and the rows in reverse order.
std::string TopDown(const std::string& bmp) {
    const auto field = [&](size_t at) {
        uint32_t value = 0;
        std::memcpy(&value, bmp.data() + at, 4);
        return value;
    };
    const size_t start = field(10);
    const int width = static_cast<int>(field(18));
    const int height = static_cast<int>(field(22));
    const int bits = static_cast<uint8_t>(bmp[28]);
    const size_t stride = BmpStride(width, bits);
    std::string flipped = bmp.substr(0, start);
    const uint32_t negated = static_cast<uint32_t>(-height);
    std::memcpy(flipped.data() + 22, &negated, 4);
    for (int row = height - 1; row >= 0; --row) {
        flipped += bmp.substr(start + row * stride, stride);
    }
    return flipped;
}

// Real files of every layout the decoder reads, as ImageMagick writes them; those of the same
// pixels as their source give them.
TEST_F(BmpRows, RealFilesLoad) {
    const fs::path faerie = kModelFiles / "MD2/faerie2.bmp";
    const fs::path arrow = kModelFiles / "glTF2/textureTransform/Arrow.png";
    const fs::path cropped = folder / "cropped.bmp";
    struct Case {
        std::string name;
        fs::path source;
        std::string options; // of convert, making the file from the source; "" for the source
        fs::path samePixels; // as this file, if any
        int width;
        int height;
    };
    const std::vector<Case> cases = {
        {"faerie2.bmp (8 bits, palette)", faerie, "", faerie, 220, 193},
        {"white.bmp (24 bits)", kModelFiles / "LWO/LWO2/white.bmp", "", {}, 1, 1},
        {"rgb24.bmp", faerie, "-type TrueColor bmp3:", faerie, 220, 193},
        {"rgba32.bmp", arrow, "-define bmp:format=bmp4 -type TrueColorAlpha ", arrow, 128, 128},
        {"rgb565.bmp", faerie, "-type TrueColor -define bmp:subtype=RGB565 ", {}, 220, 193},
        {"colours16.bmp", faerie, "-type Palette -colors 16 ", {}, 220, 193},
        {"mono.bmp", faerie, "-monochrome ", {}, 220, 193},
        {"core.bmp", faerie, "bmp2:", faerie, 220, 193},
        {"rle8.bmp", faerie, "-compress RLE bmp3:", faerie, 220, 193},
        // Rows of 217 pixels, whose padding the encoder codes too.
        {"cropped.bmp", faerie, "-crop 217x190+0+0 +repage bmp3:", {}, 217, 190},
        {"cropped-rle8.bmp", cropped, "-compress RLE bmp3:", cropped, 217, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path file = c.source;
        if (!c.options.empty()) {
            file = folder / c.name;
            Shell("convert " + Quoted(c.source) + " -compress none " + c.options + c.name);
        }
        TdxBitmap bitmap;
        ASSERT_EQ(LoadError(file.string(), bitmap), "");
        EXPECT_EQ(bitmap.Width(), c.width);
        EXPECT_EQ(bitmap.Height(), c.height);
        if (!c.samePixels.empty()) {
            TdxBitmap same;
            same.LoadFromFile(c.samePixels.string());
            EXPECT_TRUE(PixelsOf(bitmap) == PixelsOf(same));
        }
        if (c.name == "rgb24.bmp") {
            TdxBitmap topDown;
            ASSERT_EQ(LoadError(Write("top-down.bmp", TopDown(test::ReadWhole(file))), topDown),
                      "");
            EXPECT_TRUE(PixelsOf(topDown) == PixelsOf(bitmap));
        }
    }
}

// Uncompressed rows of every depth and header: all of them, to the padding of the last, load;
// a byte fewer, or just a few bytes of them, is refused. The rows start where the file header
// points, or after the palette when it points before its end.
TEST_F(BmpRows, UncompressedRowsMustAllBeInTheFile) {
    struct Case {
        std::string name;
        BmpLayout layout;
    };
    const std::vector<Case> cases = {
        {"1 bit", {33, 5, 1}},
        {"4 bits", {33, 5, 4}},
        {"8 bits", {33, 5, 8}},
        {"16 bits", {33, 5, 16}},
        {"16 bits, bit fields", {33, 5, 16, test::kBmpBitFields}},
        {"24 bits", {33, 5, 24}},
        {"24 bits, top down", {33, -5, 24}},
        {"24 bits, core header", {33, 5, 24, 0, 12}},
        {"8 bits, core header", {33, 5, 8, 0, 12}},
        {"32 bits", {33, 5, 32}},
        {"32 bits, bit fields", {33, 5, 32, test::kBmpBitFields}},
        {"32 bits, bit fields, 124-byte header", {33, 5, 32, test::kBmpBitFields, 124}},
        {"8 bits, rows 100 bytes after the palette", {33, 5, 8, 0, 40, 14 + 40 + 1024 + 100}},
        {"8 bits, rows said to be at 0", {33, 5, 8, 0, 40, 0}},
        {"8 bits, rows said to be inside the palette", {33, 5, 8, 0, 40, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t rows = BmpStride(c.layout.width, c.layout.bits) * std::abs(c.layout.height);
        TdxBitmap bitmap;
        EXPECT_EQ(Refusal(BmpFile(c.layout, std::string(rows, '\x5A')), bitmap), "");
        EXPECT_EQ(bitmap.Width(), 33);
        EXPECT_EQ(bitmap.Height(), 5);
        EXPECT_EQ(Refusal(BmpFile(c.layout, std::string(rows - 1, '\x5A')), bitmap), kEndsEarly);
        EXPECT_EQ(Refusal(BmpFile(c.layout, std::string(16, '\x5A')), bitmap), kEndsEarly);
    }
    // The survey's file: 8192 x 4096 pixels of 32 bits, 16 bytes of them.
    TdxBitmap bitmap;
    EXPECT_EQ(Refusal(BmpFile({8192, 4096, 32}, std::string(16, '\0')), bitmap), kEndsEarly);
    // Rows said to start past the end of the file.
    std::string past = BmpFile({4, 4, 24}, std::string(BmpStride(4, 24) * 4, '\0'));
    past.replace(10, 4, std::string("\0\0\0\x40", 4));
    EXPECT_EQ(Refusal(past, bitmap), kEndsEarly);
}

// Run-length codes of 8 and 4 bits a pixel over 5 x 2 pixels: those that write every pixel load
// with them, whether the last row ends with an end of line, an end of the image or the end of
// the file, and whatever they give past the end of a row; those that leave one unwritten are
// refused.
TEST_F(BmpRows, RunLengthCodesMustWriteEveryPixel) {
    const auto s = [](std::initializer_list<int> bytes) {
        std::string text;
        for (const int b : bytes) {
            text += static_cast<char>(b);
        }
        return text;
    };
    const std::string endOfImage = s({0, 1});
    struct Case {
        std::string name;
        int bits;
        std::string codes;
        std::vector<int> indices; // of the rows in the file's order; empty when refused
    };
    const std::vector<int> ones{1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
    const std::vector<Case> cases = {
        {"runs, each row ended", 8, s({5, 1, 0, 0, 5, 2, 0, 0, 0, 1}), ones},
        {"runs, the image ended", 8, s({5, 1, 0, 0, 5, 2, 0, 1}), ones},
        {"runs, the file ended", 8, s({5, 1, 0, 0, 5, 2}), ones},
        {"runs of several codes", 8, s({2, 1, 3, 1, 0, 0, 1, 2, 4, 2, 0, 1}), ones},
        {"a jump by nothing", 8, s({5, 1, 0, 0, 0, 2, 0, 0, 5, 2, 0, 1}), ones},
        {"pixels one by one, padded",
         8,
         s({0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 5, 2, 0, 1}),
         {1, 2, 3, 4, 5, 2, 2, 2, 2, 2}},
        {"the image ended early", 8, s({5, 1, 0, 0, 0, 1}), {}},
        {"the image ended in a row", 8, s({5, 1, 0, 0, 4, 2, 0, 1}), {}},
        {"a line ended early", 8, s({4, 1, 0, 0, 5, 2, 0, 1}), {}},
        {"a jump across", 8, s({5, 1, 0, 0, 0, 2, 1, 0, 4, 2, 0, 1}), {}},
        {"a jump down", 8, s({0, 2, 0, 1, 5, 2, 0, 1}), {}},
        {"the file ended early", 8, s({5, 1, 0, 0, 3, 2}), {}},
        {"nothing", 8, "", {}},
        {"runs past the row, to its padding", 8, s({8, 1, 0, 0, 3, 2, 5, 2, 0, 1}), ones},
        {"pixels past the row", 8, s({0, 7, 1, 1, 1, 1, 1, 9, 9, 0, 0, 0, 5, 2, 0, 1}), ones},
        {"4 bits, runs", 4, s({5, 0x12, 0, 0, 5, 0x34, 0, 1}), {1, 2, 1, 2, 1, 3, 4, 3, 4, 3}},
        {"4 bits, pixels one by one, padded",
         4,
         s({0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 5, 2, 0, 1}),
         {1, 2, 3, 4, 5, 0, 2, 0, 2, 0}},
        {"4 bits, the image ended early", 4, s({5, 0x12, 0, 0, 0, 1}), {}},
        {"4 bits, pixels past the row",
         4,
         s({0, 6, 0x12, 0x34, 0x56, 0, 0, 0, 5, 2, 0, 1}),
         {1, 2, 3, 4, 5, 0, 2, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int compression = c.bits == 8 ? test::kBmpRunLength8 : test::kBmpRunLength4;
        TdxBitmap bitmap;
        const std::string refusal = Refusal(BmpFile({5, 2, c.bits, compression}, c.codes), bitmap);
        if (c.indices.empty()) {
            EXPECT_EQ(refusal, kUnwritten);
            continue;
        }
        ASSERT_EQ(refusal, "");
        // The palette is grey, from black at 0 to white at the last index; the first row in the
        // file is the bottom one.
        const int step = c.bits == 8 ? 1 : 17;
        std::vector<uint8_t> expected;
        for (const int row : {1, 0}) {
            for (int x = 0; x < 5; ++x) {
                const auto grey = static_cast<uint8_t>(c.indices[row * 5 + x] * step);
                expected.insert(expected.end(), {grey, grey, grey, 255});
            }
        }
        EXPECT_EQ(PixelsOf(bitmap), expected);
    }
    // The survey's shape: 8192 x 4096 pixels, the image ended at once.
    TdxBitmap bitmap;
    EXPECT_EQ(Refusal(BmpFile({8192, 4096, 8, test::kBmpRunLength8}, endOfImage), bitmap),
              kUnwritten);
}

// Headers the walk cannot read, or that the decoder refuses on its own, refuse nothing; a file cut
// anywhere after its headers is refused. Cut inside its headers, it is left to the decoder.
TEST_F(BmpRows, WhatTheWalkCannotReadIsLeftToTheDecoder) {
    const std::string whole = BmpFile({33, 5, 24}, std::string(BmpStride(33, 24) * 5, '\0'));
    ASSERT_EQ(RefusalOf(whole), "");
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(testing::Message() << "cut to " << size << " bytes");
        EXPECT_EQ(RefusalOf(whole.substr(0, size)), size < 14 + 40 ? "" : kEndsEarly);
    }
    const std::string noCodes;
    struct Case {
        std::string name;
        BmpLayout layout;
    };
    const std::vector<Case> cases = {
        {"no pixels across", {0, 5, 24}},
        {"no pixels down", {257, 0, 24}},
        {"negative width", {-33, 5, 24}},
        {"2 bits", {33, 5, 2}},
        {"a 20-byte header", {33, 5, 24, 0, 20}},
        {"JPEG", {33, 5, 24, 4}},
        {"run-length codes of 8 bits over 4 bits", {33, 5, 4, test::kBmpRunLength8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RefusalOf(BmpFile(c.layout, noCodes)), "");
    }
}

// The decoder makes a palette image at a byte a pixel (one bit, for one bit a pixel) and converts
// it to four bytes a pixel beside it: the walk counts that image, as Qt's reader makes it, rows
// padded and all; an image of more bits a pixel is made at four bytes and converted in place.
TEST_F(BmpRows, TheWalkCountsTheImageTheDecoderMakesBesideTheTexture) {
    for (const int bits : {1, 4, 8, 16, 24, 32}) {
        for (const int width : {1, 33, 64}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << width << " pixels across");
            const int height = 5;
            const std::string bytes =
                BmpFile({width, height, bits},
                        std::string(static_cast<size_t>(BmpStride(width, bits) * height), '\x11'));
            const int64_t peak = WalkOver("walk.bmp", bytes, &WalkBmp).peakBytes;
            EXPECT_EQ(peak, test::QtImageBesideTexture(Write("peak.bmp", bytes)));
        }
    }
}

} // namespace
} // namespace quorvane
