/*
 * Checks that the main-header comment remover drops COM segments (FF64) between SOC and the first
 * SOT, keeps everything else, and raises for headers it cannot walk. It then checks the ic08
 * element's JP2 payload: its main header carries only SIZ, COD and QCD, it ends with EOC, and it
 * passes jpylyzer's validation with no comment marker.
 */
#include "export/icns/elements.h"
#include "export/icon_fixture.h"
#include "export/jpeg2000/boxes.h"
#include "export/jpeg2000/error.h"
#include "export/jpeg2000/main_header.h"

#include <gtest/gtest.h>

namespace quorvane::test {
namespace {

// The JP2 boxes before the codestream in an ic08 payload.
constexpr size_t kBoxBytes = 119;

Bytes Ic08Payload(const TvxBitmap& bitmap) {
    TMemoryStream element = EncodeIcnsElement256(bitmap);
    // Skips the element's 8-byte header, its four-byte type and four-byte length, leaving the JP2
    // file.
    return Bytes(element.Memory() + 8, element.Memory() + element.Size());
}

// The markers of a codestream's main header, from after SOC up to the first SOT.
std::vector<uint32_t> MainHeaderMarkers(const Bytes& codestream) {
    std::vector<uint32_t> markers;
    EXPECT_EQ(Bytes(codestream.begin(), codestream.begin() + 2), HexBytes("FF 4F"));
    size_t at = 2;
    while (at + 4 <= codestream.size()) {
        // The top two bytes are the marker and the low two the segment length, which counts itself
        // but not the marker. So the next marker lies 2 + length further on: for FF51 0003 at
        // offset 2, that is offset 7.
        const uint32_t marker = BigEndian32(&codestream[at]) >> 16;
        if (marker == 0xFF90) {
            return markers;
        }
        markers.push_back(marker);
        at += 2 + (BigEndian32(&codestream[at]) & 0xFFFF);
    }
    ADD_FAILURE() << "no tile-part";
    return markers;
}

TEST(RemoveMainHeaderComments, DropsCommentsBeforeTheFirstTilePartOnly) {
    const struct {
        const char* name;
        const char* in;
        const char* out;
    } cases[] = {
        {"comments around other segments",
         "FF4F FF51 0003 AA FF64 0006 0001 4142 FF52 0002 FF64 0004 0001 FF90 FF64 0004",
         "FF4F FF51 0003 AA FF52 0002 FF90 FF64 0004"},
        {"no comment", "FF4F FF51 0004 FF64 FF90 0001", "FF4F FF51 0004 FF64 FF90 0001"},
        {"only a comment", "FF4F FF64 0002 FF90", "FF4F FF90"},
    };
    // In the second case FF64 lies inside the SIZ segment, whose length 4 covers it, so it is
    // data, not a comment, and stays.
    for (const auto& c : cases) {
        Bytes codestream = HexBytes(c.in);
        RemoveMainHeaderComments(codestream);
        EXPECT_EQ(codestream, HexBytes(c.out)) << c.name;
    }
}

TEST(RemoveMainHeaderComments, RaisesForAHeaderThatDoesNotParse) {
    // Each input breaks one rule: empty, no SOC, a length running past the end, a length below 2,
    // a comment with no SOT after it, and a marker with no length field.
    for (const char* broken : {"", "FF51 0002 FF90", "FF4F FF51 0009 FF90", "FF4F FF51 0001 FF90",
                               "FF4F FF64 0002", "FF4F FF51"}) {
        Bytes codestream = HexBytes(broken);
        EXPECT_THROW(RemoveMainHeaderComments(codestream), EJpeg2000Error) << broken;
    }
}

TEST(Ic08Codestream, MainHeaderHoldsSizCodAndQcdOnly) {
    for (const auto& bitmap : {MakeTransparent(256), MakeIcon(256, 9)}) {
        const Bytes jp2 = Ic08Payload(*bitmap);
        ASSERT_GT(jp2.size(), kBoxBytes + 2);
        EXPECT_EQ(MainHeaderMarkers(Bytes(jp2.begin() + kBoxBytes, jp2.end())),
                  (std::vector<uint32_t>{0xFF51, 0xFF52, 0xFF5C}));
        EXPECT_EQ(Bytes(jp2.end() - 2, jp2.end()), HexBytes("FF D9"));
    }
}

// jpylyzer checks a JP2 file against the standard, box by box and through the codestream.
TEST(Ic08Codestream, PayloadIsAValidJp2File) {
    TempFolder folder;
    const Bytes jp2 = Ic08Payload(*MakeIcon(256, 2));
    WriteBytes(folder / "ic08.jp2", jp2.data(), jp2.size());
    const auto result = RunTool("jpylyzer " + Quoted(folder / "ic08.jp2"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("<isValid format=\"jp2\">True</isValid>"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("<contiguousCodestreamBox>"), std::string::npos);
    EXPECT_EQ(result.output.find("<com>"), std::string::npos) << "a comment marker";
}

} // namespace
} // namespace quorvane::test
