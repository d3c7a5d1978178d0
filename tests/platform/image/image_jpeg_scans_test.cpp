// What decoding a JPEG file costs beside its image, as the walk over its markers counts it: a
// stream of one scan costs nothing more; one the decoder buffers (progressive, or of several
// scans) costs its coefficient buffer, at the components' sampling rounded up to whole units, and
// a pass over the blocks of its components for each scan after the first. Real files from the
// encoders in use load, at the cost their header now tells.
#include "platform/dx/bitmap.h"
#include "platform/image/buffered_file.h"
#include "platform/image/costly_images.h"
#include "platform/image/image_file.h"
#include "platform/image/image_file_fixture.h"
#include "platform/image/jpeg_scans.h"
#include "platform/image/texture_limits.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using test::JpegSegment;

// A component of a frame: its identifier and sampling factors.
struct Component {
    int id;
    int h;
    int v;
};

// A JPEG stream of the given frame whose scans each name the components listed, with a few
// bytes of data after each: enough for the walk, which decodes nothing.
std::string Stream(int frameMarker, int width, int height, const std::vector<Component>& frame,
                   const std::vector<std::vector<int>>& scans) {
    std::string header = {8};
    test::PutU16BE(header, height);
    test::PutU16BE(header, width);
    header += static_cast<char>(frame.size());
    for (const Component& c : frame) {
        header += {static_cast<char>(c.id), static_cast<char>(c.h << 4 | c.v), 0};
    }
    std::string bytes = std::string("\xFF\xD8", 2) + JpegSegment(frameMarker, header);
    for (const std::vector<int>& scan : scans) {
        std::string body = {static_cast<char>(scan.size())};
        for (const int id : scan) {
            body += {static_cast<char>(id), 0};
        }
        body += {0, 63, 0};
        bytes += JpegSegment(0xDA, body) + std::string("\x12\x34\x56", 3);
    }
    return bytes + "\xFF\xD9";
}

class JpegScansTest : public test::ImageFileTest {
protected:
    JpegScans WalkOf(const std::string& bytes) {
        return WalkOver("walk.jpg", bytes, [](BufferedFile& file) {
            return WalkJpegScans(file, 0, file.Size(), kMaxJpegScans);
        });
    }
};

// Scan data holds each restart marker, 0xFF then 0xD0 to 0xD7, and goes on after it: none of them
// ends the scan, so the scan after it is counted. Between segments, each stands alone, without a
// length.
TEST_F(JpegScansTest, RestartMarkersDoNotEndAScan) {
    const std::string start = test::CutJpeg(16, 16);
    const std::string secondScan = test::GreyScanHeader(0, 63);
    for (int marker = 0xD0; marker <= 0xD7; ++marker) {
        SCOPED_TRACE(testing::Message() << "RST" << marker - 0xD0);
        const std::string data = {'\x12', '\xFF', static_cast<char>(marker), '\x34', '\x56'};
        EXPECT_EQ(WalkOf(start + data + secondScan + data + "\xFF\xD9").scans, 2);
        const std::string alone = {'\xFF', static_cast<char>(marker)};
        EXPECT_EQ(WalkOf(start.substr(0, 2) + alone + start.substr(2) + data + "\xFF\xD9").scans,
                  1);
    }
}

// The coefficient buffer and the later scans' passes, from the frame's sampling and the scans'
// components. 17 x 17 pixels at 2 x 2 and 1 x 1 sampling: luma of 3 x 3 blocks rounded up to 4 x 4
// (whole units of 2 x 2), chroma of 2 x 2 blocks, 128 bytes a block.
TEST_F(JpegScansTest, BufferedStreamsCostTheirCoefficientsAndLaterScans) {
    const std::vector<Component> grey = {{1, 1, 1}};
    const std::vector<Component> colour = {{1, 2, 2}, {2, 1, 1}, {3, 1, 1}};
    struct Case {
        std::string name;
        std::string bytes;
        int scans;
        int64_t peakBytes;
        int64_t workPixels;
    };
    const std::vector<Case> cases = {
        {"baseline grey, one scan", Stream(0xC0, 64, 64, grey, {{1}}), 1, 0, 0},
        {"baseline colour, one interleaved scan", Stream(0xC0, 17, 17, colour, {{1, 2, 3}}), 1, 0,
         0},
        {"progressive grey, one scan", Stream(0xC2, 64, 64, grey, {{1}}), 1, 64 * 128, 0},
        {"progressive grey, ten scans", Stream(0xC2, 64, 64, grey, std::vector(10, std::vector{1})),
         10, 64 * 128, 9 * 64 * 64},
        {"sequential colour, a scan a component", Stream(0xC0, 17, 17, colour, {{1}, {2}, {3}}), 3,
         (16 + 4 + 4) * 128, (4 + 4) * 64},
        {"progressive colour, luma then all then chroma",
         Stream(0xC2, 17, 17, colour, {{1}, {1, 2, 3}, {3}, {2, 3}}), 4, (16 + 4 + 4) * 128,
         (24 + 4 + 8) * 64},
        {"arithmetic progressive grey, two scans", Stream(0xCA, 64, 64, grey, {{1}, {1}}), 2,
         64 * 128, 64 * 64},
        {"a scan naming a component twice and one the frame lacks",
         Stream(0xC2, 64, 64, grey, {{1}, {1, 1, 9}}), 2, 64 * 128, 64 * 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JpegScans walk = WalkOf(c.bytes);
        EXPECT_EQ(walk.scans, c.scans);
        const WalkVerdict cost = JpegDecodeCost(walk);
        EXPECT_EQ(cost.peakBytes, c.peakBytes);
        EXPECT_EQ(cost.workPixels, c.workPixels);
    }
}

// A stream walked within bytes that end before its end counts what lies within them; bytes that
// do not start an image hold no scan.
TEST_F(JpegScansTest, TheWalkKeepsWithinItsBytes) {
    const std::string bytes = "pad" + Stream(0xC2, 64, 64, {{1, 1, 1}}, {{1}, {1}, {1}});
    const size_t secondScan = bytes.find("\xFF\xDA", bytes.find("\xFF\xDA") + 2);
    const auto walk = [&](int64_t begin, int64_t end) {
        return WalkOver("walk.jpg", bytes, [&](BufferedFile& file) {
            return WalkJpegScans(file, begin, end, kMaxJpegScans).scans;
        });
    };
    EXPECT_EQ(walk(3, int64_t(bytes.size())), 3);
    EXPECT_EQ(walk(3, int64_t(secondScan)), 1);
    EXPECT_EQ(walk(3, int64_t(secondScan) + 1), 1); // cut inside the marker
    EXPECT_EQ(walk(0, int64_t(bytes.size())), 0);
    EXPECT_EQ(walk(4, int64_t(bytes.size())), 0);
}

// Real files, baseline and progressive, load, and cost what their scans say. cjpeg's progressive
// script at 2 x 2 luma sampling over 220 x 193 pixels: luma of 28 x 26 blocks, chroma of 14 x 13,
// ten scans of which the nine after the first go over luma four times, chroma twice each, and
// all three once.
TEST_F(JpegScansTest, RealFilesLoadAtTheirCost) {
    const std::string source = test::Quoted(test::kModelFiles / "MD2/faerie2.bmp");
    const int64_t image = 220 * 193 * 4;
    const int64_t luma = 28 * 26;
    const int64_t chroma = 14 * 13;
    struct Case {
        std::string name;
        std::string command;
        int64_t cost;
    };
    const std::vector<Case> cases = {
        {"cjpeg.jpg", "convert " + source + " ppm:- | cjpeg > cjpeg.jpg", image},
        {"cjpeg-progressive.jpg",
         "convert " + source + " ppm:- | cjpeg -progressive > cjpeg-progressive.jpg",
         image + (luma + 2 * chroma) * 128 +
             (4 * luma + 2 * chroma + 2 * chroma + luma + 2 * chroma) * 64},
        {"convert.jpg", "convert " + source + " convert.jpg", image},
        {"pillow-progressive.jpg",
         "/usr/bin/python3 -c \"from PIL import Image; Image.open('cjpeg.jpg')"
         ".save('pillow-progressive.jpg', progressive=True)\"",
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell(c.command);
        const std::string path = (folder / c.name).string();
        if (c.cost >= 0) {
            EXPECT_EQ(HeaderOf(path).costBytes, c.cost);
        } else {
            EXPECT_GT(HeaderOf(path).costBytes, image);
        }
        TdxBitmap bitmap;
        EXPECT_EQ(LoadError(path, bitmap), "");
        EXPECT_EQ(bitmap.Width(), 220);
        EXPECT_EQ(bitmap.Height(), 193);
    }
}

} // namespace
} // namespace quorvane
