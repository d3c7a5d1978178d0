// WebP texture files: lossy images are read, alone or after the extended header, with alpha
// stored as it is; lossless images, alpha compressed by the lossless coder and animations are
// refused before decoding, wherever their chunks lie within the RIFF data, as the decoder of a
// lossless image builds prefix codes for as many groups as the image names.
#include "platform/dx/bitmap.h"
#include "platform/image/buffered_file.h"
#include "platform/image/image_file_fixture.h"
#include "platform/image/webp_chunks.h"
#include "platform/image/webp_files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

using test::AlphaChunk;
using test::AnimationChunks;
using test::ExtendedChunk;
using test::LosslessChunk;
using test::LossyChunk;
using test::WebpChunk;
using test::WebpFile;

using test::kModelFiles;

class WebpFiles : public test::ImageFileTest {
protected:
    // What the walk says of the bytes.
    std::string RefusalOf(const std::string& bytes) {
        return WalkOver("walked.webp", bytes, &WebpRefusal);
    }
};

// What ImageMagick writes: a lossy image alone, and after the extended header with alpha stored
// as it is (the alpha of this texture is 0 throughout); lossless images, lossy ones with alpha
// compressed (the encoder's default) and animations are refused.
TEST_F(WebpFiles, WhatAnEncoderWritesIsReadWhenLossyAndRefusedOtherwise) {
    const std::string faerie = "'" + (kModelFiles / "MD2/faerie2.bmp").string() + "'";
    const std::string alpha = "'" + (kModelFiles / "IRRMesh/1.png").string() + "'";
    Shell("convert " + faerie + " lossy.webp");
    Shell("convert " + alpha + " -define webp:alpha-compression=0 stored-alpha.webp");
    Shell("convert " + faerie + " -define webp:lossless=true lossless.webp");
    Shell("convert " + alpha + " compressed-alpha.webp");
    Shell("convert " + faerie + " \\( " + faerie + " -negate \\) animated.webp");
    struct Case {
        std::string name;
        int width; // 0 where refused
        int height;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"lossy.webp", 220, 193, ""},
        {"stored-alpha.webp", 512, 512, ""},
        {"lossless.webp", 0, 0, "lossless WebP is not read"},
        {"compressed-alpha.webp", 0, 0, "compressed WebP alpha is not read"},
        {"animated.webp", 0, 0, "animated WebP is not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder / c.name).string();
        TdxBitmap bitmap;
        EXPECT_EQ(LoadError(path, bitmap), c.reason.empty() ? "" : Refused(path, c.reason));
        EXPECT_EQ(bitmap.Width(), c.width);
        EXPECT_EQ(bitmap.Height(), c.height);
        if (c.name == "stored-alpha.webp") {
            EXPECT_EQ(bitmap.Bits()[3], 0);
        }
    }
}

// Files written chunk by chunk: the walk steps over data of an odd length and its padding byte,
// and goes no further than the size the RIFF header gives. Alpha stored as it is gives the
// pixels' alpha, and is read whatever filtering it names; any compression is refused.
TEST_F(WebpFiles, ChunksAreWalkedByTheirPaddedLengthsWithinTheRiffData) {
    const std::string lossy = LossyChunk(16, 16);
    const std::string extended = ExtendedChunk(test::kWebpAlphaFlag, 16, 16);
    std::string ramp(256, '\0'); // the alpha of pixel i is i
    for (int i = 0; i < 256; ++i) {
        ramp[i] = static_cast<char>(i);
    }
    const std::string odd = WebpChunk("abcd", "xyz");
    const std::string lossless = WebpChunk("VP8L", LosslessChunk(16, 16).substr(8));
    const std::string beyondRiff = WebpFile(lossy) + lossless;
    struct Case {
        std::string name;
        std::string bytes;
        std::string reason; // "" where it loads
    };
    const std::vector<Case> cases = {
        {"lossy image alone", WebpFile(lossy), ""},
        {"stored alpha", WebpFile(extended + AlphaChunk(0, ramp) + lossy), ""},
        {"stored alpha, filtering and preprocessing named",
         WebpFile(extended + AlphaChunk(0x1C, ramp) + lossy), ""},
        {"a chunk of an odd length before the image", WebpFile(extended + odd + lossy), ""},
        {"a lossless image after the RIFF data", beyondRiff, ""},
        {"alpha compressed losslessly", WebpFile(extended + AlphaChunk(1, ramp) + lossy),
         "compressed WebP alpha is not read"},
        {"alpha of an unknown compression, filtering named",
         WebpFile(extended + AlphaChunk(0x0E, ramp) + lossy), "compressed WebP alpha is not read"},
        {"lossless image alone", WebpFile(LosslessChunk(16, 16)), "lossless WebP is not read"},
        {"lossless image after the extended header", WebpFile(extended + lossless),
         "lossless WebP is not read"},
        {"lossless image after a chunk of an odd length",
         WebpFile(extended + odd + lossy + lossless), "lossless WebP is not read"},
        {"animation flag", WebpFile(ExtendedChunk(test::kWebpAnimationFlag, 16, 16) + lossy),
         "animated WebP is not read"},
        {"animation of a lossy frame",
         WebpFile(ExtendedChunk(test::kWebpAnimationFlag, 16, 16) + AnimationChunks(16, 16, lossy)),
         "animated WebP is not read"},
        {"frame without the animation flag",
         WebpFile(ExtendedChunk(0, 16, 16) + AnimationChunks(16, 16, lossy)),
         "animated WebP is not read"},
        {"unknown first chunk", WebpFile(odd + lossy), "not a lossy WebP image"},
        {"extended header without an image", WebpFile(extended + AlphaChunk(0, ramp)),
         "not a lossy WebP image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("chunks.webp", c.bytes);
        TdxBitmap bitmap;
        EXPECT_EQ(LoadError(path, bitmap), c.reason.empty() ? "" : Refused(path, c.reason));
        EXPECT_EQ(bitmap.Width(), c.reason.empty() ? 16 : 0);
        if (c.name == "stored alpha" && bitmap.Width() == 16) {
            for (int i = 0; i < 256; ++i) {
                ASSERT_EQ(bitmap.Bits()[4 * i + 3], i) << "pixel " << i;
            }
        }
    }
}

// Lengths that run past the data, of zero or of 2^32 - 1, and a file cut anywhere end the walk
// without reading past the file: a cut file is never taken for a costly one.
TEST_F(WebpFiles, AnyLengthsAndCutsEndTheWalk) {
    const std::string lossy = LossyChunk(16, 16);
    std::string riffTooLong = WebpFile(lossy);
    riffTooLong.replace(4, 4, "\xFF\xFF\xFF\xFF");
    std::string riffTooShort = WebpFile(lossy + WebpChunk("VP8L", "x"));
    riffTooShort.replace(4, 4, std::string("\x03\0\0\0", 4));
    const std::string longest("abcd\xFF\xFF\xFF\xFF", 8);
    struct Case {
        std::string name;
        std::string bytes;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {"RIFF size past the file", riffTooLong, ""},
        {"RIFF size shorter than its header", riffTooShort, "not a lossy WebP image"},
        {"a chunk of 2^32 - 1 bytes after the image", WebpFile(lossy + longest), ""},
        {"a chunk of 2^32 - 1 bytes before a lossless image",
         WebpFile(ExtendedChunk(0, 16, 16) + longest + LosslessChunk(16, 16)),
         "not a lossy WebP image"},
        {"an empty alpha chunk", WebpFile(ExtendedChunk(0, 16, 16) + WebpChunk("ALPH", "") + lossy),
         ""},
        {"an empty extended header", WebpFile(WebpChunk("VP8X", "") + lossy), ""},
        {"only the RIFF header", WebpFile(""), "not a lossy WebP image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RefusalOf(c.bytes), c.refusal);
    }
    const std::string whole = WebpFile(ExtendedChunk(test::kWebpAlphaFlag, 16, 16) +
                                       AlphaChunk(0, std::string(256, '\x80')) + lossy);
    for (size_t size = 0; size < whole.size(); ++size) {
        const std::string refusal = RefusalOf(whole.substr(0, size));
        EXPECT_TRUE(refusal.empty() || refusal == "not a lossy WebP image")
            << size << " bytes: " << refusal;
    }
}

} // namespace
} // namespace quorvane
