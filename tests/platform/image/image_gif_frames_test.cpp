// The walk to the first image of a GIF file counts what Qt's decoder makes and does with it: the
// image of its screen, the pixels its LZW codes stand for beyond the frame's part of the screen,
// the part it saves to restore. GIF files as encoders write them load with the pixels Qt's reader
// makes, a frame partly or wholly off its screen too; files whose codes stand for billions of
// pixels are declined at once for what their decoding would cost.
#include "platform/dx/bitmap.h"
#include "platform/image/buffered_file.h"
#include "platform/image/gif_files.h"
#include "platform/image/gif_frames.h"
#include "platform/image/image_file_fixture.h"
#include "platform/image/qt_pixels.h"
#include "platform/image/texture_limits.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using test::GifExtension;
using test::GifImage;
using test::GifStart;
using test::LzwBits;
using test::LzwEncoded;
using test::LzwLiterals;
using test::LzwZeros;

using test::kModelFiles;
using test::PixelsOf;

constexpr int64_t k4GPixels = int64_t{65535} * 65535;
constexpr int64_t k16MPixels = 4096 * 4096;

// A file of one frame on a screen, its codes of minimum size 8.
std::string OneFrame(int screenWidth, int screenHeight, int left, int top, int width, int height,
                     const std::string& codes) {
    return GifStart(screenWidth, screenHeight) + GifImage(left, top, width, height, codes) + ";";
}

// The file with its global colour table moved into its first image, as a local one.
std::string WithLocalTable(const std::string& gif) {
    const size_t tableBytes = 3 * (size_t{2} << (gif[10] & 7));
    std::string table = gif.substr(13, tableBytes);
    std::string moved = gif.substr(0, 13) + gif.substr(13 + tableBytes);
    moved[10] = static_cast<char>(moved[10] & 0x7F);
    size_t at = 13;
    while (moved[at] == '!') { // over the extensions, each a label and sub-blocks
        for (at += 2; moved[at] != 0; at += 1 + uint8_t(moved[at])) {
        }
        ++at;
    }
    moved[at + 9] = static_cast<char>(0x80 | (gif[10] & 7));
    return moved.insert(at + 10, table);
}

// A graphic control extension whose frame is restored once shown (disposal 3).
std::string RestoredFrameControl() {
    return GifExtension(0xF9, {std::string("\x0C\x00\x00\x00", 4)});
}

class GifFrames : public test::ImageFileTest {
protected:
    WalkVerdict VerdictOf(const std::string& bytes) {
        return WalkOver("walked.gif", bytes, &GifVerdict);
    }

    // Loads the bytes as a file into bitmap, within mostBytes; the reason LoadFromFile gives
    // when it declines the file, or "" when it loads.
    std::string LoadReason(const std::string& bytes, TdxBitmap& bitmap,
                           int64_t mostBytes = kMaxTextureBytes) {
        const std::string path = Write("image.gif", bytes);
        const std::string message = LoadError(path, bitmap, mostBytes);
        const std::string prefix = Refused(path, "");
        return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
    }

    // Expects the file at path to load with the size and pixels Qt's own reader makes of it.
    void ExpectQtsImage(const std::string& path) {
        const test::QtPixels qt = test::ReadWithQt(path);
        ASSERT_GT(qt.width, 0);
        TdxBitmap bitmap;
        EXPECT_EQ(LoadError(path, bitmap), "");
        ASSERT_EQ(bitmap.Width(), qt.width);
        ASSERT_EQ(bitmap.Height(), qt.height);
        EXPECT_TRUE(PixelsOf(bitmap) == qt.rgba);
    }
};

// GIF files as ImageMagick writes them: plain, interlaced, with a transparent colour, animated
// (a loop extension, later frames with a local colour table), and one whose first image has a
// local colour table instead of the global one. The picture's 200 colours fit the palette (with
// no dithering, which would move one where black is made transparent), so each gives the pixels
// of the BMP file it was made from.
TEST_F(GifFrames, GifFilesAsEncodersWriteThemLoadWithTheirPixels) {
    const std::string faerie = (kModelFiles / "MD2/faerie2.bmp").string();
    const std::string arrow = (kModelFiles / "glTF2/textureTransform/Arrow.png").string();
    Shell("convert '" + faerie + "' plain.gif");
    Shell("convert '" + faerie + "' -interlace GIF interlaced.gif");
    Shell("convert '" + faerie + "' -transparent black +dither transparent.gif");
    Shell("convert -delay 10 '" + faerie + "' '(' '" + faerie + "' -flip ')' '" + arrow +
          "' -loop 0 animated.gif");
    Write("local.gif", WithLocalTable(test::ReadWhole(folder / "plain.gif")));

    TdxBitmap bmp;
    bmp.LoadFromFile(faerie);
    const std::vector<uint8_t> opaque = PixelsOf(bmp);
    std::vector<uint8_t> clear = opaque;
    for (size_t i = 0; i < clear.size(); i += 4) {
        if (clear[i] == 0 && clear[i + 1] == 0 && clear[i + 2] == 0) {
            clear[i + 3] = 0;
        }
    }
    ASSERT_NE(clear, opaque);
    for (const auto& [name, pixels] : std::vector<std::pair<std::string, std::vector<uint8_t>>>{
             {"plain.gif", opaque},
             {"interlaced.gif", opaque},
             {"transparent.gif", clear},
             {"animated.gif", opaque},
             {"local.gif", opaque},
         }) {
        SCOPED_TRACE(name);
        TdxBitmap bitmap;
        EXPECT_EQ(LoadReason(test::ReadWhole(folder / name), bitmap), "");
        ASSERT_EQ(bitmap.Width(), 220);
        ASSERT_EQ(bitmap.Height(), 193);
        EXPECT_TRUE(PixelsOf(bitmap) == pixels);
    }
}

// ImageMagick places a picture with a page offset on a screen of the picture's own size, so that
// the frame lies partly or wholly off the screen; and a trimmed picture keeps its place on the
// screen it was cut from, where the reader tells the frame's right edge as the width (over ten
// times the frame's) while the decoder makes the whole screen. Each loads as Qt's reader reads it.
TEST_F(GifFrames, FramesOffTheirScreenAsImageMagickPlacesThemLoadAsQtReadsThem) {
    const std::string faerie = (kModelFiles / "MD2/faerie2.bmp").string();
    Shell("convert '" + faerie + "' -page +10+10 offset.gif");
    Shell("convert '" + faerie + "' -page +300+300 beyond.gif");
    Shell("convert -size 2100x16 xc:none -fill red -draw 'rectangle 1000,2 1015,13' -trim "
          "trimmed.gif");
    for (const char* name : {"offset.gif", "beyond.gif", "trimmed.gif"}) {
        SCOPED_TRACE(name);
        ExpectQtsImage((folder / name).string());
    }
    TdxBitmap trimmed;
    trimmed.LoadFromFile((folder / "trimmed.gif").string());
    EXPECT_EQ(trimmed.Width(), 2100);
    EXPECT_EQ(trimmed.Height(), 16);
}

// What the walk counts of each shape of a first frame: the size of the decoder's image (the
// screen), the pixels the codes stand for beyond the frame's part of the screen, and what the
// decoder holds beside its image.
TEST_F(GifFrames, TheWalkCountsTheScreenThePixelsOffItAndTheRestoredArea) {
    const std::string millions = LzwZeros(k16MPixels);
    const std::string extensions =
        GifExtension(0xF9, {std::string("\x01\x00\x00\x00", 4)}) +
        GifExtension(0xFE, {",,,,", std::string(255, '!'), ";"}) +
        GifExtension(0xFF, {"NETSCAPE2.0", std::string("\x01\x00\x00", 3)});
    LzwBits afterEnd; // codes for 16 M pixels right after the end code, at the same width
    test::PutLzwZeros(afterEnd, 256);
    test::PutLzwZeros(afterEnd, k16MPixels);
    // A code far beyond the table (500 where it is to take 258), which the decoder takes for the
    // previous string and a pixel more, then codes each the one the table is about to take, a
    // pixel longer each time: 1 + 2 + 1, then 2 to 253 pixels at 9 bits and 254 to 765 at 10.
    LzwBits beyondTable;
    for (const int code : {256, 0, 500, 0}) {
        beyondTable.Put(code, 9);
    }
    for (int code = 260; code < 512; ++code) {
        beyondTable.Put(code, 9);
    }
    for (int code = 512; code < 1024; ++code) {
        beyondTable.Put(code, 10);
    }
    const int64_t beyondPixels = 4 + (253 * 254 / 2 - 1) + (765 * 766 / 2 - 253 * 254 / 2);
    struct Case {
        std::string name;
        std::string bytes;
        int64_t width;
        int64_t height;
        int64_t workPixels;
        int64_t peakBytes = 0;
    };
    const std::vector<Case> cases = {
        {"a frame filling its screen", OneFrame(16, 16, 0, 0, 16, 16, LzwZeros(256)), 16, 16, 0},
        {"codes for a row more than the frame", OneFrame(16, 16, 0, 0, 16, 16, LzwZeros(272)), 16,
         16, 16},
        {"half the frame beyond the right edge", OneFrame(16, 16, 8, 0, 16, 16, LzwZeros(256)), 16,
         16, 128},
        {"three quarters beyond the bottom edge", OneFrame(16, 16, 0, 12, 16, 16, LzwZeros(256)),
         16, 16, 192},
        {"a frame wholly off the screen", OneFrame(16, 16, 16, 0, 16, 16, LzwZeros(256)), 16, 16,
         256},
        {"a screen of 0 x 0, taken for the frame's edges",
         OneFrame(0, 0, 3, 4, 16, 16, LzwZeros(256)), 19, 20, 0},
        {"a screen over ten times its frame", OneFrame(2100, 16, 1000, 2, 16, 12, LzwZeros(192)),
         2100, 16, 0},
        {"a screen of 65535 x 65535", OneFrame(65535, 65535, 0, 0, 16, 16, LzwZeros(256)), 65535,
         65535, 0},
        {"4.3 G pixels in a frame of 65535 x 65535 on a screen of 1 x 1",
         OneFrame(1, 1, 0, 0, 65535, 65535, LzwZeros(k4GPixels)), 1, 1, k4GPixels - 1},
        {"4.3 G pixels in a frame of 16 x 16", OneFrame(16, 16, 0, 0, 16, 16, LzwZeros(k4GPixels)),
         16, 16, k4GPixels - 256},
        {"16 M pixels, a clear code whenever the table is full",
         OneFrame(16, 16, 0, 0, 16, 16, LzwZeros(k16MPixels, true)), 16, 16, k16MPixels - 256},
        {"16 M pixels in a frame of none, before a frame of all",
         GifStart(16, 16) + GifImage(0, 0, 0, 0, millions) + GifImage(0, 0, 16, 16, LzwZeros(256)) +
             ";",
         16, 16, k16MPixels},
        {"16 M pixels after extensions, in a frame with a local colour table",
         GifStart(16, 16) + extensions +
             GifImage(0, 0, 16, 16, millions, 8, std::string(768, '\x40')) + ";",
         16, 16, k16MPixels - 256},
        {"a code beyond the table", OneFrame(16, 16, 0, 0, 16, 16, beyondTable.Bytes()), 16, 16,
         beyondPixels - 256},
        {"16 M pixels after the end code", OneFrame(16, 16, 0, 0, 16, 16, afterEnd.Bytes()), 16, 16,
         0},
        {"16 M pixels in the second frame",
         GifStart(16, 16) + GifImage(0, 0, 16, 16, LzwZeros(256)) +
             GifImage(0, 0, 16, 16, millions) + ";",
         16, 16, 0},
        {"a minimum code size of 13, which the decoder does not read",
         OneFrame(16, 16, 0, 0, 16, 16, "").replace(13 + 6 + 10, 1, "\x0D"), 16, 16, 0},
        {"a frame of 8 x 8 to be restored",
         GifStart(16, 16) + RestoredFrameControl() + GifImage(4, 4, 8, 8, LzwZeros(64)) + ";", 16,
         16, 0, 4 * 64},
        {"a frame to be restored, half of it on the screen each way",
         GifStart(16, 16) + RestoredFrameControl() + GifImage(8, 8, 16, 16, LzwZeros(256)) + ";",
         16, 16, 192, 4 * 64},
        // The decoder reads the first block of these extensions whatever its size, and takes the
        // byte after an empty one for the size of a further block, not for the extensions' end.
        {"a graphic control extension of an empty block first",
         GifStart(16, 16) + GifExtension(0xF9, {"", "abc"}) + GifImage(0, 0, 16, 16, millions) +
             ";",
         16, 16, k16MPixels - 256, 4 * 256},
        {"an application extension of an empty block first",
         GifStart(16, 16) + GifExtension(0xFF, {"", "abc"}) + GifImage(0, 0, 16, 16, millions) +
             ";",
         16, 16, k16MPixels - 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WalkVerdict verdict = VerdictOf(c.bytes);
        EXPECT_EQ(verdict.refusal, "");
        EXPECT_EQ(verdict.width, c.width);
        EXPECT_EQ(verdict.height, c.height);
        EXPECT_EQ(verdict.workPixels, c.workPixels);
        EXPECT_EQ(verdict.peakBytes, c.peakBytes);
    }
}

// A file whose codes stand for billions of pixels (Qt's decoder takes 15 s over such a file of
// 1.7 MB), or whose screen is beyond the texture limits, is declined before decoding; a file
// whose decoding costs what the bound takes loads with Qt's pixels, and is declined a pixel of
// work beyond it.
TEST_F(GifFrames, TheLoaderWeighsWhatTheWalkCounts) {
    const int64_t image = 16 * 16 * 4;
    const int extra = 1000;
    const std::string withExtra = OneFrame(16, 16, 0, 0, 16, 16, LzwZeros(256 + extra));
    const int64_t cost = image + kWorkBytesPerPixel * extra;
    struct Case {
        std::string name;
        std::string bytes;
        int64_t mostBytes;
        std::string reason; // "" where the file loads with Qt's pixels
    };
    const std::vector<Case> cases = {
        {"4.3 G pixels in a frame of 16 x 16", OneFrame(16, 16, 0, 0, 16, 16, LzwZeros(k4GPixels)),
         kMaxTextureBytes, "too large"},
        {"4.3 G pixels in a frame of 65535 x 65535 on a screen of 1 x 1",
         OneFrame(1, 1, 0, 0, 65535, 65535, LzwZeros(k4GPixels)), kMaxTextureBytes, "too large"},
        {"a screen of 65535 x 65535", OneFrame(65535, 65535, 0, 0, 16, 16, LzwZeros(256)),
         kMaxTextureBytes, "too large"},
        {"16 M pixels in a frame of 16 x 16", OneFrame(16, 16, 0, 0, 16, 16, LzwZeros(k16MPixels)),
         kMaxTextureBytes, ""},
        {"a frame half off its screen", OneFrame(16, 16, 8, 8, 16, 16, LzwZeros(256)),
         kMaxTextureBytes, ""},
        {"1000 pixels of work, within the bound", withExtra, cost, ""},
        {"1000 pixels of work, a byte beyond the bound", withExtra, cost - 1, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdxBitmap bitmap;
        EXPECT_EQ(LoadReason(c.bytes, bitmap, c.mostBytes), c.reason);
        if (c.reason.empty()) {
            const test::QtPixels qt = test::ReadWithQt((folder / "image.gif").string());
            ASSERT_EQ(bitmap.Width(), qt.width);
            ASSERT_EQ(bitmap.Height(), qt.height);
            EXPECT_TRUE(PixelsOf(bitmap) == qt.rgba);
        } else {
            EXPECT_EQ(bitmap.Width(), 0);
        }
    }
}

// The walk reads codes of every minimum size as the decoder does: literal codes at sizes of 2 (as
// encoders write four colours) and 8, and an encoder's codes at sizes 1 to 8 (strings that grow,
// codes that widen, the table filled and cleared): a frame's pixels count for no work, and each
// pixel more for one. The codes of sizes 2 and 8 load with their pixels.
TEST_F(GifFrames, TheCodesOfAnyMinimumSizeAreCountedAsTheDecoderReadsThem) {
    const std::string table = std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
    const std::vector<int> pixels = {0, 1, 2, 3, 3, 2, 1, 0};
    const std::vector<uint8_t> rgba = {255, 0,   0,   255, 0,   255, 0,   255, 0,   0,  255,
                                       255, 255, 255, 255, 255, 255, 255, 255, 255, 0,  0,
                                       255, 255, 0,   255, 0,   255, 255, 0,   0,   255};
    for (const int bits : {2, 8}) {
        SCOPED_TRACE(testing::Message() << "literal codes of minimum size " << bits);
        TdxBitmap bitmap;
        EXPECT_EQ(LoadReason(GifStart(4, 2) +
                                 GifImage(0, 0, 4, 2, LzwLiterals(pixels, bits), bits, table) + ";",
                             bitmap),
                  "");
        ASSERT_EQ(bitmap.Width(), 4);
        EXPECT_EQ(PixelsOf(bitmap), rgba);
        std::vector<int> many(256 + 65536, 1);
        const auto frame = [&](const std::vector<int>& codes) {
            return GifStart(16, 16) + GifImage(0, 0, 16, 16, LzwLiterals(codes, bits), bits) + ";";
        };
        EXPECT_EQ(VerdictOf(frame(many)).workPixels, 65536);
        many.push_back(0);
        EXPECT_EQ(VerdictOf(frame(many)).workPixels, 65537);
    }
    // Pixels of a few colours each, as the table of each size holds: long strings for the small
    // sizes, a table filled and cleared many times over for the large ones.
    uint32_t state = 1;
    std::vector<uint8_t> noise(128 * 128 + 300);
    for (const int bits : {1, 2, 3, 5, 8}) {
        SCOPED_TRACE(testing::Message() << "an encoder's codes of minimum size " << bits);
        for (uint8_t& pixel : noise) {
            state = state * 1664525u + 1013904223u;
            pixel = static_cast<uint8_t>((state >> 24) % (1u << bits));
        }
        const std::vector<uint8_t> frame(noise.begin(), noise.begin() + 128 * 128);
        std::string colours; // a local table of as many colours as the codes' size takes
        for (int i = 0; i < 1 << bits; ++i) {
            colours += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(7 * i)};
        }
        const auto file = [&](const std::vector<uint8_t>& pixels) {
            return GifStart(128, 128) +
                   GifImage(0, 0, 128, 128, LzwEncoded(pixels, bits), bits, colours) + ";";
        };
        const std::string encoded = file(frame);
        EXPECT_EQ(VerdictOf(encoded).workPixels, 0);
        EXPECT_EQ(VerdictOf(file(noise)).workPixels, 300);
        const std::string path = Write("encoded.gif", encoded);
        ExpectQtsImage(path);
    }
}

// The walk over a file cut short anywhere, in its screen, an extension, a colour table, the
// image descriptor or the codes: nothing counted before the image descriptor, then the screen,
// and the work of the codes the file holds, never less for more of them.
TEST_F(GifFrames, AFileCutShortAnywhereCountsTheCodesItHolds) {
    const std::string start =
        GifStart(16, 16) + GifExtension(0xFE, {"cut", "here"}) + GifExtension(0xF9, {"\x01"});
    const std::string costly =
        start + GifImage(0, 0, 16, 16, LzwZeros(1 << 20), 8, std::string(6, 'x')) + ";";
    int64_t work = 0;
    for (size_t size = 0; size <= costly.size(); ++size) {
        SCOPED_TRACE(testing::Message() << size << " bytes");
        const WalkVerdict verdict = VerdictOf(costly.substr(0, size));
        EXPECT_EQ(verdict.refusal, "");
        EXPECT_EQ(verdict.width, size < start.size() + 10 ? 0 : 16);
        EXPECT_GE(verdict.workPixels, work);
        work = verdict.workPixels;
    }
    EXPECT_EQ(work, (1 << 20) - 256);
}

} // namespace
} // namespace quorvane
