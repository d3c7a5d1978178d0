// WebP texture files: lossy images alone or with alpha (stored, or compressed by the lossless
// coder), lossless images and the first frame of animations are read, with the pixels Qt's reader
// gives, whichever common tool wrote them. What a lossless stream costs its decoder is counted
// before decoding: the prefix-code groups it builds tables for, as the decoder picks them, and its
// copy of the pixels. Refused: what the decoder refuses before decoding, and files that end before
// their image; the chunks after the image are not read at all.
#include "platform/dx/bitmap.h"
#include "platform/file_descriptor.h"
#include "platform/image/buffered_file.h"
#include "platform/image/image_file.h"
#include "platform/image/image_file_fixture.h"
#include "platform/image/qt_pixels.h"
#include "platform/image/texture_budget.h"
#include "platform/image/webp_bits.h"
#include "platform/image/webp_chunks.h"
#include "platform/image/webp_files.h"
#include "platform/image/webp_lossless.h"

#include <QImage>
#include <QImageReader>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

using test::AlphaChunk;
using test::AnimationChunks;
using test::ExtendedChunk;
using test::LosslessBits;
using test::LosslessChunk;
using test::LossyChunk;
using test::ManyGroupsChunk;
using test::PixelsOf;
using test::Quoted;
using test::WebpChunk;
using test::WebpFile;

using test::kModelFiles;

constexpr int64_t kMiB = int64_t{1} << 20;

// What the decoder holds for a group whose five codes have one symbol each: five root tables of
// 256 entries of four bytes, and its record.
constexpr int64_t kOneSymbolGroupBytes = 5 * 256 * 4 + 568;

// The type of the first chunk after the extended header, or of the first chunk where there is
// none; with the compression method of the alpha of a lossy image, where it has any.
std::string ShapeOf(const std::string& bytes) {
    std::string type = bytes.substr(12, 4);
    size_t next = 12;
    if (type == "VP8X") {
        next = 30;
        type = bytes.substr(next, 4);
    }
    if (type == "ALPH") {
        type += std::to_string(bytes[next + 8] & 3);
    }
    return type;
}

class WebpFiles : public test::ImageFileTest {
protected:
    WalkVerdict VerdictOf(const std::string& bytes) {
        return WalkOver("walked.webp", bytes, &WebpVerdict);
    }

    // What the walk over the lossless stream of a VP8L chunk's data (after its header) finds.
    LosslessCost LosslessCostOf(const std::string& data, int width, int height) {
        return WalkOver("stream", data, [&](BufferedFile& file) {
            WebpBits bits(file, 5, file.Size());
            return WalkLosslessStream(bits, width, height, LosslessContent::kImage);
        });
    }

    // Expects the file at path to load with the pixels Qt's reader gives for it, or for the file
    // at reference.
    void ExpectQtsPixels(const std::string& path, int width, int height,
                         const std::string& reference = "") {
        TdxBitmap bitmap;
        ASSERT_EQ(LoadError(path, bitmap), "");
        const test::QtPixels qt = test::ReadWithQt(reference.empty() ? path : reference);
        ASSERT_EQ(bitmap.Width(), width);
        ASSERT_EQ(bitmap.Height(), height);
        ASSERT_EQ(qt.width, width);
        ASSERT_EQ(qt.height, height);
        EXPECT_TRUE(PixelsOf(bitmap) == qt.rgba);
    }
};

// What cwebp, img2webp, gif2webp, ImageMagick and Pillow write with their default options (and
// asked for lossless images and animations) loads with Qt's pixels: lossy images with alpha
// compressed by the lossless coder, lossless images, and animations, whose first frame is read.
// img2webp and gif2webp write a single frame as a lossless image alone, not as an animation.
// The walk counts the lossless decoder's copy of the pixels, and an animation's canvas twice.
TEST_F(WebpFiles, WhatCommonToolsWriteLoadsWithQtsPixels) {
    const std::string faerie = Quoted(kModelFiles / "MD2/faerie2.bmp");
    Shell("convert " + faerie + " faerie.png && convert " + faerie + " faerie.gif");
    Shell("convert " + faerie + " -negate negated.png && convert " + faerie + " \\( " + faerie +
          " -negate \\) -delay 10 two-frames.gif");
    Shell("convert " + faerie +
          " \\( -size 220x193 gradient: \\) -alpha off -compose CopyOpacity"
          " -composite alpha.png");
    Shell("convert " + faerie + " -quality 100 quality-100.jpg");
    const std::string pillow = "/usr/bin/python3 -c \"from PIL import Image; ";
    struct Case {
        std::string name;
        std::string command;
        std::string shape; // the first image chunk, with the alpha's compression
        int width;
        int height;
    };
    const std::vector<Case> cases = {
        {"cwebp.webp", "cwebp -quiet alpha.png -o cwebp.webp", "ALPH1", 220, 193},
        {"cwebp-lossless.webp", "cwebp -quiet -lossless alpha.png -o cwebp-lossless.webp", "VP8L",
         220, 193},
        {"img2webp.webp", "img2webp faerie.png -o img2webp.webp >/dev/null 2>&1", "VP8L", 220, 193},
        {"img2webp-frames.webp",
         "img2webp -lossy faerie.png negated.png -o img2webp-frames.webp >/dev/null 2>&1", "ANIM",
         220, 193},
        {"gif2webp.webp", "gif2webp -quiet faerie.gif -o gif2webp.webp", "VP8L", 220, 193},
        {"gif2webp-frames.webp", "gif2webp -quiet two-frames.gif -o gif2webp-frames.webp", "ANIM",
         220, 193},
        {"convert.webp", "convert alpha.png convert.webp", "ALPH1", 220, 193},
        {"convert-jpeg-100.webp", "convert quality-100.jpg convert-jpeg-100.webp", "VP8L", 220,
         193},
        {"convert-frames.webp", "convert faerie.png negated.png convert-frames.webp", "ANIM", 220,
         193},
        {"pillow.webp", pillow + "Image.open('alpha.png').save('pillow.webp')\"", "ALPH1", 220,
         193},
        {"pillow-lossless.webp",
         pillow + "Image.open('alpha.png').save('pillow-lossless.webp', lossless=True)\"", "VP8L",
         220, 193},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell(c.command);
        const std::string path = (folder / c.name).string();
        const std::string bytes = test::ReadWhole(path);
        ASSERT_GT(bytes.size(), 40u);
        EXPECT_EQ(ShapeOf(bytes), c.shape);
        ExpectQtsPixels(path, c.width, c.height);

        const WalkVerdict verdict = VerdictOf(bytes);
        EXPECT_EQ(verdict.refusal, "");
        EXPECT_EQ(verdict.width, c.width);
        EXPECT_EQ(verdict.height, c.height);
        // The lossless decoder's copy of the pixels; Qt's reader's frame of an animation, and
        // the copy it draws on the canvas.
        const int64_t imageBytes = 4 * int64_t{c.width} * c.height;
        if (c.shape == "VP8L") {
            EXPECT_GE(verdict.peakBytes, imageBytes);
        }
        if (c.shape == "ANIM") {
            EXPECT_GE(verdict.peakBytes, 2 * imageBytes);
        }
        // Beside that, these take no more than their image twice again and their file.
        EXPECT_LE(verdict.peakBytes, 3 * imageBytes + static_cast<int64_t>(bytes.size()));
    }
}

// The decoder of a lossless image builds tables for every group of prefix codes up to the
// highest one the image of groups names, and where that is more than 1000 groups or than the
// image has pixels, for the groups named alone; it reads the codes of all of them. The files are
// images of one colour, their groups' codes of one symbol each.
TEST_F(WebpFiles, PrefixCodeGroupsAreCountedAsTheDecoderBuildsThem) {
    struct Case {
        std::string name;
        int size; // pixels a side
        int coded;
        std::function<int(int64_t)> group; // of each block of 4 x 4 pixels
        int64_t built;
    };
    const auto highestFirst = [](int highest) {
        return [highest](int64_t i) { return i == 0 ? highest : 0; };
    };
    const std::vector<Case> cases = {
        {"one group", 64, 1, [](int64_t) { return 0; }, 1},
        {"100 groups named in turn", 64, 100, [](int64_t i) { return int(i % 100); }, 100},
        {"up to the highest named, 999", 256, 1000, highestFirst(999), 1000},
        {"only those named, 0 and 1000", 256, 1001, highestFirst(1000), 2},
        {"up to the highest, 950, fewer than the 1600 pixels", 40, 951, highestFirst(950), 951},
        {"only those named, 0 and 950, more than the 900 pixels", 30, 951, highestFirst(950), 2},
        {"only those named, 1 of 2000", 256, 2000, [](int64_t) { return 1999; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = test::GroupsStream(c.size, c.size, 2, c.coded, c.group);
        const std::string one = test::GroupsStream(c.size, c.size, 2, 1, [](int64_t) { return 0; });
        const LosslessCost cost = LosslessCostOf(data, c.size, c.size);
        ASSERT_EQ(cost.fault, LosslessFault::kNone);
        EXPECT_EQ(cost.groups, c.built);
        // Beyond the one group: each group built, and the map of the groups named; and the
        // work of reading the codes of each group, built or not.
        const LosslessCost oneCost = LosslessCostOf(one, c.size, c.size);
        const int64_t map = c.built == c.coded ? 0 : 4 * int64_t{c.coded};
        EXPECT_EQ(cost.peakBytes - oneCost.peakBytes, (c.built - 1) * kOneSymbolGroupBytes + map);
        if (c.coded > 1) {
            EXPECT_GT(cost.workPixels, oneCost.workPixels);
        }

        // The decoder takes the file, and gives the colour the groups' codes name.
        const std::string path = Write("groups.webp", WebpFile(WebpChunk("VP8L", data)));
        TdxBitmap bitmap;
        ASSERT_EQ(LoadError(path, bitmap), "");
        ASSERT_EQ(bitmap.Width(), c.size);
        ASSERT_EQ(bitmap.Height(), c.size);
        const std::vector<uint8_t> pixels = PixelsOf(bitmap);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            ASSERT_EQ(std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 4),
                      std::vector<uint8_t>({0x40, 0x80, 0x20, 0xFF}))
                << "pixel " << i / 4;
        }
    }
}

// A 295 KB file of 65536 groups costs its decoder 364 MiB (91 times its image) and seconds of
// work: eight of them in one model get no more of the budget than one of them takes, and the
// others are not decoded.
TEST_F(WebpFiles, EightFilesOfManyGroupsInOneModelStayWithinItsBudget) {
    const std::string bytes = WebpFile(ManyGroupsChunk(1024, 1024, 65536));
    ASSERT_LT(bytes.size(), 300u * 1024);
    std::vector<ImageFileHeader> headers;
    for (int i = 0; i < 8; ++i) {
        const std::string path = Write("groups-" + std::to_string(i) + ".webp", bytes);
        const FileDescriptor fd(OpenImageFile(path));
        ASSERT_TRUE(fd.IsOpen());
        headers.push_back(ReadImageFileHeader(fd.Get()));
        ASSERT_EQ(headers.back().failure, "");
    }
    EXPECT_GE(headers[0].peakBytes, 65536 * kOneSymbolGroupBytes);
    EXPECT_GE(headers[0].costBytes, 4 * kMiB + headers[0].peakBytes);
    TextureBudget budget;
    int taken = 0;
    for (const ImageFileHeader& header : headers) {
        taken += budget.Take({header.costBytes, header.peakBytes, header.dataBytes}).has_value();
    }
    EXPECT_LE(taken, 1);
}

// Lossless streams the decoder refuses before its pixels are refused before decoding, and so is
// one that ends before its prefix codes do; Qt's reader fails on each of them too.
TEST_F(WebpFiles, LosslessStreamsTheDecoderRefusesAreRefused) {
    constexpr char kDamaged[] = "damaged WebP data";
    constexpr char kCutShort[] = "the file ends before its image";
    // The data of a 16 x 16 image: the header, then what the case writes, then one group of one
    // colour.
    const auto image = [](const std::function<void(LosslessBits&)>& start) {
        LosslessBits bits;
        test::PutLosslessHeader(bits, 16, 16);
        start(bits);
        for (const int symbol : test::kOpaqueGroup) {
            test::PutOneSymbolCode(bits, symbol);
        }
        return bits.Bytes();
    };
    const auto noTransformNoCacheNoGroups = [](LosslessBits& bits) { bits.Put(0, 3); };
    // A code-length code of two symbols, lengths 1 and 2 of 1 bit each, coding a length of 1
    // then one of 2: half and a quarter of the code space, not whole.
    const auto partialCode = [](LosslessBits& bits) {
        bits.Put(0, 3);
        test::PutCodedCode(bits, {{1, 1}, {2, 1}}, {{1}, {2}}, 2);
    };
    struct Case {
        std::string name;
        std::string bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"a transform given twice", image([](LosslessBits& bits) {
             bits.Put(1, 1);
             bits.Put(2, 2); // subtract green
             bits.Put(1, 1);
             bits.Put(2, 2);
             bits.Put(0, 3);
         }),
         kDamaged},
        {"a colour cache of 12 bits", image([](LosslessBits& bits) {
             bits.Put(0, 1);
             bits.Put(1, 1);
             bits.Put(12, 4);
             bits.Put(0, 1);
         }),
         kDamaged},
        {"a code that is not whole", image(partialCode), kDamaged},
        {"a run of zero lengths past the alphabet", image([](LosslessBits& bits) {
             bits.Put(0, 3);
             // 18 repeats 0 11 + 127 = 138 times: the third time is past the 280 green symbols.
             test::PutCodedCode(bits, {{8, 1}, {18, 1}}, {{18, 127}, {18, 127}, {18, 127}}, 3);
         }),
         kDamaged},
        {"the stream ends in its groups' codes", image(noTransformNoCacheNoGroups).substr(0, 6),
         kCutShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("refused.webp", WebpFile(WebpChunk("VP8L", c.bytes)));
        TdxBitmap bitmap;
        EXPECT_EQ(LoadError(path, bitmap), Refused(path, c.reason));
        EXPECT_EQ(bitmap.Width(), 0);
        QImageReader reader(QString::fromStdString(path), "webp");
        EXPECT_TRUE(reader.read().isNull());
    }
    // The same image whole is read.
    const std::string whole =
        Write("whole.webp", WebpFile(WebpChunk("VP8L", image(noTransformNoCacheNoGroups))));
    ExpectQtsPixels(whole, 16, 16);
}

// Files written chunk by chunk: the walk steps over data of an odd length and its padding byte,
// and goes no further than the size the RIFF header gives; alpha stored as it is gives the
// pixels' alpha whatever filtering it names, and the lossless coder's alpha the green of its
// pixels; an animation's first frame lies on its canvas. What the decoder refuses before decoding
// is refused.
TEST_F(WebpFiles, ChunksAreWalkedByTheirPaddedLengthsWithinTheRiffData) {
    const std::string lossy = LossyChunk(16, 16);
    const std::string extended = ExtendedChunk(test::kWebpAlphaFlag, 16, 16);
    std::string ramp(256, '\0'); // the alpha of pixel i is i
    for (int i = 0; i < 256; ++i) {
        ramp[i] = static_cast<char>(i);
    }
    // Alpha by the lossless coder: no transform, no cache, one group of green 0x5A.
    LosslessBits alphaBits;
    alphaBits.Put(0, 3);
    for (const int symbol : {0x5A, 0, 0, 0, 0}) {
        test::PutOneSymbolCode(alphaBits, symbol);
    }
    const std::string odd = WebpChunk("abcd", "xyz");
    const std::string lossless = LosslessChunk(16, 16);
    const std::string animated = ExtendedChunk(test::kWebpAnimationFlag, 16, 16);
    struct Case {
        std::string name;
        std::string bytes;
        std::string reason; // "" where it loads
        int alpha;          // of every pixel, -1 for the ramp, or -2 for any
    };
    const std::vector<Case> cases = {
        {"lossy image alone", WebpFile(lossy), "", 0xFF},
        {"stored alpha", WebpFile(extended + AlphaChunk(0, ramp) + lossy), "", -1},
        {"stored alpha, filtering and preprocessing named",
         WebpFile(extended + AlphaChunk(0x1C, ramp) + lossy), "", -2},
        {"alpha of the lossless coder",
         WebpFile(extended + AlphaChunk(1, alphaBits.Bytes()) + lossy), "", 0x5A},
        {"alpha without the alpha flag",
         WebpFile(ExtendedChunk(0, 16, 16) + AlphaChunk(0, ramp) + lossy), "", 0xFF},
        {"a chunk of an odd length before the image", WebpFile(extended + odd + lossy), "", 0xFF},
        {"a lossless image after the RIFF data", WebpFile(lossy) + lossless, "", 0xFF},
        {"lossless image alone", WebpFile(lossless), "", 0xFF},
        {"lossless image after the extended header and a chunk of an odd length",
         WebpFile(ExtendedChunk(0, 16, 16) + odd + lossless), "", 0xFF},
        {"animation of a lossy frame", WebpFile(animated + odd + AnimationChunks(16, 16, lossy)),
         "", 0xFF},
        {"animation of a lossless frame", WebpFile(animated + AnimationChunks(16, 16, lossless)),
         "", 0xFF},
        {"alpha of an unknown compression",
         WebpFile(extended + AlphaChunk(2, alphaBits.Bytes()) + lossy), "damaged WebP data", 0},
        {"alpha of an unknown preprocessing", WebpFile(extended + AlphaChunk(0x20, ramp) + lossy),
         "damaged WebP data", 0},
        {"stored alpha of fewer pixels than the image",
         WebpFile(extended + AlphaChunk(0, ramp.substr(1)) + lossy), "damaged WebP data", 0},
        {"frames without the animation flag",
         WebpFile(ExtendedChunk(0, 16, 16) + AnimationChunks(16, 16, lossy)), "not a WebP image",
         0},
        {"a frame before the animation's header",
         WebpFile(animated + AnimationChunks(16, 16, lossy).substr(14)), "not a WebP image", 0},
        {"an image outside the frames of an animation", WebpFile(animated + lossy),
         "not a WebP image", 0},
        {"alpha before a lossless image", WebpFile(extended + AlphaChunk(0, ramp) + lossless),
         "not a WebP image", 0},
        {"unknown first chunk", WebpFile(odd + lossy), "not a WebP image", 0},
        {"extended header without an image", WebpFile(extended + AlphaChunk(0, ramp)),
         "not a WebP image", 0},
        {"an image of another size than the canvas", WebpFile(ExtendedChunk(0, 16, 17) + lossy),
         "an image of another size than its canvas", 0},
        {"a frame beyond the canvas",
         WebpFile(ExtendedChunk(test::kWebpAnimationFlag, 16, 15) + AnimationChunks(16, 16, lossy)),
         "a frame beyond the canvas", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("chunks.webp", c.bytes);
        TdxBitmap bitmap;
        EXPECT_EQ(LoadError(path, bitmap), c.reason.empty() ? "" : Refused(path, c.reason));
        if (!c.reason.empty()) {
            EXPECT_EQ(bitmap.Width(), 0);
            continue;
        }
        ASSERT_EQ(bitmap.Width(), 16);
        ASSERT_EQ(bitmap.Height(), 16);
        for (int i = 0; i < 256 && c.alpha != -2; ++i) {
            ASSERT_EQ(bitmap.Bits()[4 * i + 3], c.alpha < 0 ? i : c.alpha) << "pixel " << i;
        }
    }
}

// Lengths that run past the data, of zero or of 2^32 - 1, and a file cut anywhere end the walk
// without reading past the file: a file cut after its RIFF header ends before its image, and is
// never taken for a costlier one than it is whole.
// The chunks after the image are never read: a file whose RIFF data runs on past its end, or
// whose chunks after the image are gone, loads.
TEST_F(WebpFiles, AnyLengthsAndCutsEndTheWalk) {
    constexpr char kNotWebp[] = "not a WebP image";
    constexpr char kCutShort[] = "the file ends before its image";
    const std::string lossy = LossyChunk(16, 16);
    std::string riffPastTheFile = WebpFile(ExtendedChunk(0, 16, 16) + lossy);
    riffPastTheFile.replace(4, 4, "\xFF\xFF\xFF\xFF");
    std::string riffTooShort = WebpFile(lossy + WebpChunk("VP8L", "x"));
    riffTooShort.replace(4, 4, std::string("\x03\0\0\0", 4));
    const std::string longest("abcd\xFF\xFF\xFF\xFF", 8);
    struct Case {
        std::string name;
        std::string bytes;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {"RIFF size past the file", riffPastTheFile, ""},
        {"RIFF size shorter than its header", riffTooShort, kNotWebp},
        {"a chunk of 2^32 - 1 bytes after the image", WebpFile(lossy + longest), ""},
        {"a chunk of 2^32 - 1 bytes before the image",
         WebpFile(ExtendedChunk(0, 16, 16) + longest + lossy), kNotWebp},
        {"an empty alpha chunk",
         WebpFile(ExtendedChunk(test::kWebpAlphaFlag, 16, 16) + WebpChunk("ALPH", "") + lossy),
         "damaged WebP data"},
        {"an empty extended header", WebpFile(WebpChunk("VP8X", "") + lossy), kNotWebp},
        {"only the RIFF header", WebpFile(""), kNotWebp},
    };
    const std::string reference = Write("reference.webp", WebpFile(lossy));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VerdictOf(c.bytes).refusal, c.refusal);
        if (c.refusal.empty()) {
            ExpectQtsPixels(Write("loads.webp", c.bytes), 16, 16, reference);
        }
    }
    const std::string whole =
        WebpFile(ExtendedChunk(test::kWebpAlphaFlag, 16, 16) +
                 AlphaChunk(1, test::GroupsStream(16, 16, 2, 100,
                                                  [](int64_t i) { return static_cast<int>(i); })
                                   .substr(5)) +
                 lossy);
    const WalkVerdict wholeVerdict = VerdictOf(whole);
    ASSERT_EQ(wholeVerdict.refusal, "");
    // The image's data ends before the padding byte of an odd length.
    const size_t imageEnd = whole.size() - (lossy[4] & 1);
    for (size_t size = 0; size < whole.size(); ++size) {
        const WalkVerdict verdict = VerdictOf(whole.substr(0, size));
        EXPECT_EQ(verdict.refusal, size < 12         ? kNotWebp
                                   : size < imageEnd ? kCutShort
                                                     : "")
            << size << " bytes";
        EXPECT_LE(verdict.peakBytes, wholeVerdict.peakBytes) << size << " bytes";
    }
}

// The decoder keeps a record of each metadata chunk (colour profile, EXIF, XMP) before the
// image where the extended header says the file has them: thousands of them are counted.
TEST_F(WebpFiles, MetadataChunksTheDecoderKeepsAreCounted) {
    constexpr int kChunks = 5000;
    struct Case {
        std::string type;
        int flag;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"ICCP", 0x20, true},  {"EXIF", 0x08, true},  {"XMP ", 0x04, true},
        {"ICCP", 0x08, false}, {"EXIF", 0x04, false}, {"XMP ", 0x20, false},
    };
    const std::string lossy = LossyChunk(16, 16);
    const WalkVerdict alone = VerdictOf(WebpFile(ExtendedChunk(0, 16, 16) + lossy));
    ASSERT_EQ(alone.refusal, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + std::to_string(c.flag));
        std::string chunks;
        for (int i = 0; i < kChunks; ++i) {
            chunks += WebpChunk(c.type, "");
        }
        const std::string bytes = WebpFile(ExtendedChunk(c.flag, 16, 16) + chunks + lossy);
        const WalkVerdict verdict = VerdictOf(bytes);
        ASSERT_EQ(verdict.refusal, "");
        // Beyond the file alone: the bytes of the chunks, which Qt's reader copies, and their
        // records, 32 bytes each.
        EXPECT_EQ(verdict.peakBytes - alone.peakBytes, 8 * kChunks + (c.kept ? 32 * kChunks : 0));
    }
    // Chunks after the image are not read.
    const std::string after = WebpFile(ExtendedChunk(0x08, 16, 16) + lossy + WebpChunk("EXIF", "") +
                                       WebpChunk("EXIF", ""));
    EXPECT_EQ(VerdictOf(after).peakBytes, alone.peakBytes);
}

// A file of an 8 x 8 image whose RIFF data takes in a hole of a gibibyte after it: the walk reads
// no further than the image, which is all the decoder would be given; the loader refuses such a
// file, mostly a hole, before reading it.
TEST_F(WebpFiles, AHoleAfterTheImageIsNotRead) {
    const std::string bytes = WebpFile(LossyChunk(8, 8));
    const std::string path = Write("hole.webp", bytes);
    const int64_t size = int64_t{1} << 30;
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
    std::string riffSize;
    test::PutU32LE(riffSize, static_cast<uint32_t>(size - 8));
    {
        const FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
        ASSERT_TRUE(fd.IsOpen());
        ASSERT_EQ(::pwrite(fd.Get(), riffSize.data(), 4, 4), 4);
        // A chunk header after the image, its data all of the hole.
        std::string hole = "hole";
        test::PutU32LE(hole, static_cast<uint32_t>(size - bytes.size() - 8));
        ASSERT_EQ(::pwrite(fd.Get(), hole.data(), 8, static_cast<off_t>(bytes.size())), 8);
    }
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    BufferedFile file(fd.Get(), size);
    const std::optional<WebpImageBytes> part = WebpImagePart(file);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->size, static_cast<int64_t>(bytes.size()));
    // Nor is it counted as the decoder's copy of the file.
    EXPECT_LT(WebpVerdict(file).peakBytes, kMiB);
    TdxBitmap bitmap;
    EXPECT_EQ(LoadError(path, bitmap), Refused(path, "mostly a hole"));
}

// The walk over a WebP file within another file (the strip of a TIFF file, say) finds what the
// walk over it alone finds, wherever it lies; the end of its range ends it as the end of a file.
TEST_F(WebpFiles, AStreamWithinAFileIsWalkedAsTheFileAlone) {
    const std::vector<std::string> files = {
        WebpFile(LossyChunk(16, 16)),
        WebpFile(WebpChunk(
            "VP8L", test::GroupsStream(64, 64, 2, 300,
                                       [](int64_t i) { return static_cast<int>(i % 300); }))),
        WebpFile(
            ExtendedChunk(test::kWebpAlphaFlag, 16, 16) +
            AlphaChunk(1, test::GroupsStream(16, 16, 2, 20,
                                             [](int64_t i) { return static_cast<int>(i % 20); })
                              .substr(5)) +
            LossyChunk(16, 16)),
    };
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        const WalkVerdict alone = WalkOver("alone.webp", files[i], [](BufferedFile& file) {
            return WebpStreamVerdict(file, 0, file.Size());
        });
        ASSERT_EQ(alone.refusal, "");
        EXPECT_GT(alone.peakBytes, 0);
        const std::string around = std::string(7, 'x') + files[i] + std::string(9, 'y');
        const int64_t start = 7;
        const int64_t end = start + static_cast<int64_t>(files[i].size());
        for (const int64_t cut : {int64_t{0}, int64_t{3}}) {
            const WalkVerdict within = WalkOver("within", around, [&](BufferedFile& file) {
                return WebpStreamVerdict(file, start, end - cut);
            });
            if (cut == 0) {
                EXPECT_EQ(within.refusal, "");
                EXPECT_EQ(within.width, alone.width);
                EXPECT_EQ(within.height, alone.height);
                EXPECT_EQ(within.peakBytes, alone.peakBytes);
                EXPECT_EQ(within.workPixels, alone.workPixels);
            } else {
                EXPECT_EQ(within.refusal, "the file ends before its image");
            }
        }
    }
}

} // namespace
} // namespace quorvane
