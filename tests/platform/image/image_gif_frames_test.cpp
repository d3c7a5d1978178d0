// GIF files that would cost far more to decode than they hold are refused before decoding, by a
// walk to the first image (the only one the decoder reads) that checks where its frame lies on
// the screen and counts the pixels its LZW codes stand for: a frame beyond the screen, a screen
// larger than the size the reader tells, codes for more pixels than the frame holds. GIF files
// as an encoder writes them still load, with their pixels.
#include "platform/dx/bitmap.h"
#include "platform/image/buffered_file.h"
#include "platform/image/gif_files.h"
#include "platform/image/gif_frames.h"
#include "platform/image/image_file_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

using test::GifExtension;
using test::GifImage;
using test::GifStart;
using test::LzwBits;
using test::LzwLiterals;
using test::LzwZeros;

using test::kModelFiles;
using test::PixelsOf;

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

class GifFrames : public test::ImageFileTest {
protected:
    // Why the walk refuses the bytes, or "" where it does not.
    std::string RefusalOf(const std::string& bytes) {
        return WalkOver("walked.gif", bytes, &GifRefusal);
    }

    // Loads the bytes as a file into bitmap; the reason LoadFromFile gives when it refuses the
    // file, or "" when it loads.
    std::string LoadReason(const std::string& bytes, TdxBitmap& bitmap) {
        const std::string path = Write("image.gif", bytes);
        try {
            bitmap.LoadFromFile(path);
        } catch (const EdxBitmapError& e) {
            const std::string prefix = "Cannot read the image \"" + path + "\": ";
            const std::string message = e.what();
            return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
        }
        return "";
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

// The shapes of GIF files that cost the decoder far more than they hold, each scaled down so that
// the decoder would still take them at once, and each refused. The decoder decodes every pixel
// the codes stand for, on the screen or off it; the image it makes is the screen's size.
TEST_F(GifFrames, CostlyShapesAreRefused) {
    const std::string beyond = "a frame beyond the screen";
    const std::string largerScreen = "a screen larger than the image's size";
    const std::string morePixels = "more pixels than the frame holds";
    const std::string millions = LzwZeros(4096 * 4096);
    const std::string extensions =
        GifExtension(0xF9, {std::string("\x01\x00\x00\x00", 4)}) +
        GifExtension(0xFE, {",,,,", std::string(255, '!'), ";"}) +
        GifExtension(0xFF, {"NETSCAPE2.0", std::string("\x01\x00\x00", 3)});
    // A code far beyond the table (500 where it is to take 258), which the decoder takes for the
    // previous string and a pixel more, then strings a pixel longer each time: 290 K pixels.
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
    struct Case {
        std::string name;
        std::string bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"a frame of 4096 x 4096 on a screen of 1 x 1", OneFrame(1, 1, 0, 0, 4096, 4096, millions),
         beyond},
        {"a frame off the screen", OneFrame(16, 16, 60000, 60000, 4096, 4096, millions), beyond},
        {"a screen of 4000 x 4000 that the reader tells as the 16 x 16 of its frame",
         OneFrame(4000, 4000, 0, 0, 16, 16, LzwZeros(256)), largerScreen},
        {"16 M pixels in a frame of 16 x 16", OneFrame(16, 16, 0, 0, 16, 16, millions), morePixels},
        {"16 M pixels in a frame of 16 x 16, a clear code whenever the table is full",
         OneFrame(16, 16, 0, 0, 16, 16, LzwZeros(4096 * 4096, true)), morePixels},
        {"16 M pixels in a frame of no pixels, before a frame of all",
         GifStart(16, 16) + GifImage(0, 0, 0, 0, millions) + GifImage(0, 0, 16, 16, LzwZeros(256)) +
             ";",
         morePixels},
        {"16 M pixels after extensions, in a frame with a local colour table",
         GifStart(16, 16) + extensions +
             GifImage(0, 0, 16, 16, millions, 8, std::string(768, '\x40')) + ";",
         morePixels},
        {"a code beyond the table before the strings grow",
         OneFrame(16, 16, 0, 0, 16, 16, beyondTable.Bytes()), morePixels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 16'000u);
        TdxBitmap bitmap;
        EXPECT_EQ(LoadReason(c.bytes, bitmap), c.reason);
        EXPECT_EQ(bitmap.Width(), 0);
    }
}

// Each rule at its bound: the frame's right and bottom edges at the screen's, a screen whose
// tenth is the frame's width or 200 pixels, the frame's pixels and a row of 65536 more. What the
// decoder never reads counts for nothing: codes after the end code, the frames after the first.
TEST_F(GifFrames, FilesAtTheBoundsLoad) {
    const int slack = 65536;
    LzwBits afterEnd; // codes for 16 M pixels right after the end code, at the same width
    test::PutLzwZeros(afterEnd, 256);
    test::PutLzwZeros(afterEnd, 4096 * 4096);
    struct Case {
        std::string name;
        std::string bytes;
        std::string reason; // "" where the file loads, as width x height
        int width = 0;
        int height = 0;
    };
    const std::string beyond = "a frame beyond the screen";
    const std::string largerScreen = "a screen larger than the image's size";
    const std::string morePixels = "more pixels than the frame holds";
    const std::vector<Case> cases = {
        {"right edge on the screen's", OneFrame(16, 16, 8, 0, 8, 16, LzwZeros(128)), "", 16, 16},
        {"right edge past the screen's", OneFrame(16, 16, 9, 0, 8, 16, LzwZeros(128)), beyond},
        {"bottom edge on the screen's", OneFrame(16, 16, 0, 8, 16, 8, LzwZeros(128)), "", 16, 16},
        {"bottom edge past the screen's", OneFrame(16, 16, 0, 9, 16, 8, LzwZeros(128)), beyond},
        {"a screen of 0 x 0, taken for the frame's edges",
         OneFrame(0, 0, 3, 4, 16, 16, LzwZeros(256)), "", 19, 20},
        {"a screen 2009 wide", OneFrame(2009, 1, 0, 0, 16, 1, LzwZeros(16)), "", 2009, 1},
        {"a screen 2010 wide", OneFrame(2010, 1, 0, 0, 16, 1, LzwZeros(16)), largerScreen},
        {"a screen 2010 high", OneFrame(1, 2010, 0, 0, 1, 16, LzwZeros(16)), largerScreen},
        {"a screen 3009 wide, ten times a frame of 300",
         OneFrame(3009, 1, 0, 0, 300, 1, LzwZeros(300)), "", 3009, 1},
        {"a screen 3010 wide, over ten times a frame of 300",
         OneFrame(3010, 1, 0, 0, 300, 1, LzwZeros(300)), largerScreen},
        {"a frame of 200 ending at the right of a screen 3000 wide",
         OneFrame(3000, 1, 2800, 0, 200, 1, LzwZeros(200)), "", 3000, 1},
        {"the pixels of a frame of 16 x 16 and a row more",
         OneFrame(16, 16, 0, 0, 16, 16, LzwZeros(256 + slack)), "", 16, 16},
        {"one pixel more", OneFrame(16, 16, 0, 0, 16, 16, LzwZeros(256 + slack + 1)), morePixels},
        {"a row of pixels in a frame of none, before the real one",
         GifStart(16, 16) + GifImage(0, 0, 0, 0, LzwZeros(slack)) +
             GifImage(0, 0, 16, 16, LzwZeros(256)) + ";",
         "", 16, 16},
        {"one pixel more in the frame of none",
         GifStart(16, 16) + GifImage(0, 0, 0, 0, LzwZeros(slack + 1)) +
             GifImage(0, 0, 16, 16, LzwZeros(256)) + ";",
         morePixels},
        {"a frame of 4096 x 2048 of one colour, 2000 pixels a byte",
         OneFrame(4096, 2048, 0, 0, 4096, 2048, LzwZeros(4096 * 2048)), "", 4096, 2048},
        {"16 M pixels after the end code", OneFrame(16, 16, 0, 0, 16, 16, afterEnd.Bytes()), "", 16,
         16},
        {"16 M pixels in the second frame",
         GifStart(16, 16) + GifImage(0, 0, 16, 16, LzwZeros(256)) +
             GifImage(0, 0, 16, 16, LzwZeros(4096 * 4096)) + ";",
         "", 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdxBitmap bitmap;
        EXPECT_EQ(LoadReason(c.bytes, bitmap), c.reason);
        EXPECT_EQ(bitmap.Width(), c.width);
        EXPECT_EQ(bitmap.Height(), c.height);
    }
}

// A frame's pixels as literal codes with a local colour table of four colours, at code sizes of
// 2 (as encoders write four colours) and 8: the walk reads codes of any width as the decoder does.
TEST_F(GifFrames, TheCodesOfAnyMinimumSizeAreCounted) {
    const std::string table = std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
    const std::vector<int> pixels = {0, 1, 2, 3, 3, 2, 1, 0};
    const std::vector<uint8_t> rgba = {255, 0,   0,   255, 0,   255, 0,   255, 0,   0,  255,
                                       255, 255, 255, 255, 255, 255, 255, 255, 255, 0,  0,
                                       255, 255, 0,   255, 0,   255, 255, 0,   0,   255};
    std::vector<int> many(256 + 65536, 1);
    for (const int bits : {2, 8}) {
        SCOPED_TRACE(testing::Message() << "minimum code size " << bits);
        TdxBitmap bitmap;
        EXPECT_EQ(LoadReason(GifStart(4, 2) +
                                 GifImage(0, 0, 4, 2, LzwLiterals(pixels, bits), bits, table) + ";",
                             bitmap),
                  "");
        ASSERT_EQ(bitmap.Width(), 4);
        EXPECT_EQ(PixelsOf(bitmap), rgba);
        const auto frame = [&](const std::vector<int>& codes) {
            return GifStart(16, 16) + GifImage(0, 0, 16, 16, LzwLiterals(codes, bits), bits) + ";";
        };
        EXPECT_EQ(RefusalOf(frame(many)), "");
        many.push_back(0);
        EXPECT_EQ(RefusalOf(frame(many)), "more pixels than the frame holds");
        many.pop_back();
    }
}

// The walk over a file cut short anywhere, in its screen, an extension, a colour table, the
// image descriptor or the codes: nothing to refuse until the codes it holds stand for too many
// pixels, and refused from there on.
TEST_F(GifFrames, AFileCutShortAnywhereIsRefusedOnlyForThePixelsItHolds) {
    const std::string start =
        GifStart(16, 16) + GifExtension(0xFE, {"cut", "here"}) + GifExtension(0xF9, {"\x01"});
    const std::string fits =
        start + GifImage(0, 0, 16, 16, LzwZeros(256), 8, std::string(6, 'x')) + ";";
    for (size_t size = 0; size <= fits.size(); ++size) {
        SCOPED_TRACE(testing::Message() << size << " bytes of one that fits");
        EXPECT_EQ(RefusalOf(fits.substr(0, size)), "");
    }
    const std::string costly = start + GifImage(0, 0, 16, 16, LzwZeros(1 << 20)) + ";";
    size_t refusedFrom = 0;
    for (size_t size = 0; size <= costly.size(); ++size) {
        const std::string refusal = RefusalOf(costly.substr(0, size));
        if (refusedFrom == 0 && !refusal.empty()) {
            refusedFrom = size;
        }
        SCOPED_TRACE(testing::Message() << size << " bytes of one that does not");
        EXPECT_EQ(refusal, refusedFrom ? "more pixels than the frame holds" : "");
    }
    EXPECT_GT(refusedFrom, start.size() + 10); // inside the codes
}

} // namespace
} // namespace quorvane
