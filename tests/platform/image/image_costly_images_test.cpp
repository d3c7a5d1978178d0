// Image files that would cost far more to decode than they hold: JPEG files of more scans than an
// image needs are refused before decoding, by a walk over their markers that counts only real
// scans; PNG files are decoded without their text chunks, which change no pixel.
#include "platform/dx/bitmap.h"
#include "platform/image/buffered_file.h"
#include "platform/image/costly_images.h"
#include "platform/image/image_file_fixture.h"
#include "platform/image/jpeg_scans.h"
#include "platform/image/texture_limits.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

using test::CutJpeg;
using test::JpegSegment;
using test::ManyScanJpeg;
using test::PixelsOf;
using test::PngChunk;
using test::TextPng;

class CostlyImages : public test::ImageFileTest {
protected:
    // The scans CountJpegScans finds in the bytes, counting up to limit + 1.
    int ScansOf(const std::string& bytes, int limit = kMaxJpegScans) {
        return WalkOver("scans.jpg", bytes,
                        [limit](BufferedFile& file) { return CountJpegScans(file, limit); });
    }
};

// The bytes that look like a start of scan inside a segment or inside a scan's data are no
// scans; a walk that cannot go on counts what it found.
TEST_F(CostlyImages, TheScanWalkCountsRealScansOnly) {
    // An application segment (a thumbnail, say) holding the bytes of a scan header.
    const std::string thumbnail = JpegSegment(0xE1, "Exif\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00");
    const std::string cut = CutJpeg(16, 16);
    // Scan data holding a stuffed 0xFF, a restart marker and fill bytes before the next marker.
    const std::string data = std::string("\x12\xFF\x00\x34\xFF\xD3\x56\xFF\xFF", 9);
    const std::string secondScan = test::GreyScanHeader(0, 63);
    struct Case {
        std::string name;
        std::string bytes;
        int scans;
    };
    const std::vector<Case> cases = {
        {"baseline, cut after its scan header", cut, 1},
        {"progressive, ten AC scans", ManyScanJpeg(16, 16, 10), 11},
        {"a scan header inside an application segment",
         cut.substr(0, 2) + thumbnail + cut.substr(2), 1},
        {"stuffed bytes, restart markers and fill in the data", cut + data + secondScan + data, 2},
        {"cut inside a segment's length", cut + "\xFF\xDA\x00", 1},
        {"no marker where one must be", cut.substr(0, 4) + "xyz" + secondScan, 0},
        {"counted no further than one beyond the limit", ManyScanJpeg(16, 16, 1000),
         kMaxJpegScans + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScansOf(c.bytes), c.scans);
    }
    // A real progressive file, as an encoder writes it.
    EXPECT_EQ(ScansOf(test::ReadWhole("/usr/share/assimp/models/OBJ/engineflare1.jpg")), 10);
}

// One DC scan and 99 AC scans make the most a file may have; one more and it is refused,
// however small the image, before a pixel is decoded.
TEST_F(CostlyImages, AJpegOfMoreScansThanAnImageNeedsIsRefused) {
    struct Case {
        int width;
        int acScans;
        bool loads;
    };
    const std::vector<Case> cases = {
        {64, 99, true},
        {64, 100, false},
        {5792, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " pixels, " << c.acScans << " AC scans");
        const std::string path = Write("scans.jpg", ManyScanJpeg(c.width, c.width, c.acScans));
        TdxBitmap bitmap;
        const std::string error = LoadError(path, bitmap);
        if (c.loads) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(bitmap.Width(), c.width);
        } else {
            EXPECT_EQ(error,
                      "Cannot read the image \"" + path + "\": more scans than an image needs");
            EXPECT_EQ(bitmap.Width(), 0);
        }
    }
}

// The chunks of a PNG file after its signature: type and data.
std::vector<std::pair<std::string, std::string>> ChunksOf(const std::string& png) {
    std::vector<std::pair<std::string, std::string>> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const auto byte = [&](size_t i) { return static_cast<uint32_t>(uint8_t(png[at + i])); };
        const size_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        chunks.emplace_back(png.substr(at + 4, 4), png.substr(at + 8, length));
        at += 12 + length;
    }
    return chunks;
}

// The text chunks a PNG file holds change nothing of the image; a decoder that read them would
// inflate each to megabytes. The decoder never sees them: not even those between two chunks of
// pixel data, where it would take them for the end of the pixels.
TEST_F(CostlyImages, PngTextChunksChangeNothingAndCostNothing) {
    const std::string original = test::ReadWhole("/usr/share/assimp/models/IRRMesh/1.png");
    const std::string text =
        PngChunk("tEXt", std::string("Title\0wood", 10)) +
        PngChunk("zTXt", std::string("Comment\0\0", 9) + test::Deflated(std::string(1000, ' '))) +
        PngChunk("iTXt", std::string("Note\0\0\0\0\0grain", 15));
    std::string withText = original.substr(0, 8);
    for (const auto& [type, data] : ChunksOf(original)) {
        if (type == "IDAT") {
            // In two chunks, with text before, between and after them.
            const size_t half = data.size() / 2;
            withText += text + PngChunk("IDAT", data.substr(0, half)) + text +
                        PngChunk("IDAT", data.substr(half)) + text;
        } else {
            withText += PngChunk(type, data);
        }
    }
    TdxBitmap plain;
    plain.LoadFromFile(Write("plain.png", original));
    TdxBitmap texted;
    texted.LoadFromFile(Write("texted.png", withText));
    ASSERT_EQ(texted.Width(), plain.Width());
    ASSERT_EQ(texted.Height(), plain.Height());
    EXPECT_TRUE(PixelsOf(texted) == PixelsOf(plain));

    // 10 chunks of 7.9 MB of text each, in 77 KB.
    TdxBitmap pixel;
    pixel.LoadFromFile(Write("text.png", TextPng(10, 7'900'000)));
    ASSERT_EQ(pixel.Width(), 1);
    ASSERT_EQ(pixel.Height(), 1);
    EXPECT_EQ(PixelsOf(pixel), (std::vector<uint8_t>{0, 0, 0, 255}));
}

} // namespace
} // namespace quorvane
