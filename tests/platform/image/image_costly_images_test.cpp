// Image files that would cost far more to decode than they hold: JPEG files of more scans than an
// image needs are refused before decoding, by a walk over their markers that counts only real
// scans; PNG files are decoded without their text chunks, which change no pixel.
#include "platform/dx/bitmap.h"
#include "platform/image/buffered_file.h"
#include "platform/image/costly_images.h"
#include "platform/image/image_file.h"
#include "platform/image/image_file_fixture.h"
#include "platform/image/jpeg_scans.h"
#include "platform/image/qt_pixels.h"
#include "platform/image/texture_limits.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

using test::CutJpeg;
using test::JpegSegment;
using test::ManyScanJpeg;
using test::PixelsOf;
using test::PngChunk;
using test::QtWritten;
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

// Qt's reader makes a PNG image at the file's depth and converts it to four bytes a pixel beside
// it: the header pass counts that image, as the reader makes it, rows padded and all, for every
// bit depth and colour type (a palette of as many colours as the depth gives).
TEST_F(CostlyImages, ThePeakOfAPngIsTheImageItsReaderMakes) {
    struct Kind {
        int bitDepth;
        int colourType;
    };
    const std::vector<Kind> kinds = {{1, 0}, {2, 0},  {4, 0},  {8, 0}, {16, 0},
                                     {8, 2}, {16, 2}, {1, 3},  {2, 3}, {4, 3},
                                     {8, 3}, {8, 4},  {16, 4}, {8, 6}, {16, 6}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(testing::Message()
                     << kind.bitDepth << " bits, colour type " << kind.colourType);
        const std::string palette =
            kind.colourType == 3 ? PngChunk("PLTE", std::string(3 << kind.bitDepth, '\x40')) : "";
        const std::string path =
            Write("kind.png", test::ZeroPng(33, 7, kind.bitDepth, kind.colourType, palette));
        const ImageFileHeader header = HeaderOf(path);
        EXPECT_EQ(header.peakBytes, test::QtImageBesideTexture(path));
        EXPECT_EQ(header.costBytes, 33 * 7 * 4 + header.peakBytes);
    }
}

// A 16-bit PNG within the texture limits loads, though its reader makes it at eight bytes a pixel:
// 4096 x 4104 pixels are 64 MiB as a texture and more than 128 MiB at that depth, Qt's own
// limit unless it is raised.
TEST_F(CostlyImages, A16BitPngWithinTheTextureLimitsLoads) {
    Shell("convert -size 4096x4104 'xc:rgba(255,128,0,0.6)' -depth 16 PNG64:deep.png");
    TdxBitmap bitmap;
    bitmap.LoadFromFile((folder / "deep.png").string());
    ASSERT_EQ(bitmap.Width(), 4096);
    ASSERT_EQ(bitmap.Height(), 4104);
    const uint8_t* bits = static_cast<const TdxBitmap&>(bitmap).Bits();
    const size_t last = (size_t{4096} * 4104 - 1) * 4;
    for (const size_t at : {size_t{0}, last}) {
        EXPECT_EQ(std::vector<uint8_t>(bits + at, bits + at + 4),
                  (std::vector<uint8_t>{255, 128, 0, 153}));
    }
}

// A PNG of 8 x 8 pixels whose image data follows a private chunk of the given length.
std::string PngAfterPrivateData(size_t privateBytes) {
    return test::ZeroPng(8, 8, 8, 0, PngChunk("prVt", std::string(privateBytes, 'p')));
}

// A decoder reads no more of a file than an image of its size can need (MostFileBytesOf: 32 MiB
// of metadata, 32 bytes a pixel): the pixels of an 8 x 8 PNG after 31 MiB of other chunks are
// read, those after 33 MiB are not, and the image is refused.
TEST_F(CostlyImages, AFileIsReadNoFurtherThanItsImageCanNeed) {
    ASSERT_EQ(MostFileBytesOf(64), kMaxMetadataBytes + 64 * 32);
    struct Case {
        size_t privateBytes;
        bool loads;
    };
    const std::vector<Case> cases = {{31 << 20, true}, {33 << 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.privateBytes);
        TdxBitmap bitmap;
        const std::string error =
            LoadError(Write("far.png", PngAfterPrivateData(c.privateBytes)), bitmap);
        EXPECT_EQ(error.empty(), c.loads) << error;
        EXPECT_EQ(bitmap.Width(), c.loads ? 8 : 0);
    }
}

// A file whose holes (the unwritten runs of a sparse file) make up more than half of it, or
// larger than any texture file can be, is refused before a byte of it is read: an 8 x 8 JPEG
// whose end follows a hole of 8 GiB, a WebP whose RIFF size takes in a hole of 1 GiB. A hole of
// less than half of a file is read as the zeros it holds.
TEST_F(CostlyImages, FilesMostlyOfHolesOrLargerThanAnyTextureFileAreRefusedUnread) {
    {
        // A file of a byte and a hole of a MiB takes fewer blocks than a MiB where holes are kept.
        const std::string probe = Write("probe", "x");
        ASSERT_EQ(::truncate(probe.c_str(), 1 << 20), 0);
        if (!KeepsHoles(probe)) {
            GTEST_SKIP() << "the file system keeps no holes";
        }
    }
    const std::string jpeg = QtWritten(8, 8, "jpeg");
    std::string webp = QtWritten(8, 8, "webp");
    const int64_t gib = int64_t{1} << 30;
    const uint32_t riff = static_cast<uint32_t>(webp.size() - 8 + gib);
    for (int i = 0; i < 4; ++i) {
        webp[4 + i] = static_cast<char>(riff >> (8 * i));
    }
    const std::string png = test::ZeroPng(8, 8, 8, 0);
    struct Case {
        std::string name;
        std::string bytes;   // at the start of the file
        int64_t hole;        // then a hole of this many bytes
        std::string end;     // then these bytes
        std::string refusal; // empty when it loads
    };
    const std::vector<Case> cases = {
        {"a JPEG whose end follows 8 GiB of hole", jpeg.substr(0, jpeg.size() - 2), 8 * gib,
         "\xFF\xD9", "larger than any texture file"},
        {"a WebP whose RIFF size takes in 1 GiB of hole", webp, gib, "", "mostly a hole"},
        {"a PNG before a hole larger than it", png + std::string(60 << 10, 'x'), 96 << 10, "",
         "mostly a hole"},
        {"a PNG before a hole smaller than it", png + std::string(60 << 10, 'x'), 32 << 10, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("sparse", c.bytes);
        {
            const FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
            const off_t end = static_cast<off_t>(c.bytes.size() + c.hole);
            ASSERT_EQ(::ftruncate(fd.Get(), end), 0);
            ASSERT_EQ(::pwrite(fd.Get(), c.end.data(), c.end.size(), end),
                      static_cast<ssize_t>(c.end.size()));
        }
        TdxBitmap bitmap;
        EXPECT_EQ(LoadError(path, bitmap), c.refusal.empty() ? "" : Refused(path, c.refusal));
        EXPECT_EQ(bitmap.Width(), c.refusal.empty() ? 8 : 0);
    }
}

} // namespace
} // namespace quorvane
