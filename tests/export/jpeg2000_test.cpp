/*
 * Tests EncodeJpeg2000 writing into a memory stream. The header boxes of a 256-pixel bitmap are
 * fixed whatever its pixels. The codestream after them decodes with opj_decompress to the straight
 * samples in blue, green, red, alpha plane order. The whole file decodes with its colours in
 * place. A failed encode throws with the library's reason and writes nothing. Encode copies the
 * stream's bytes so that each test can slice them by offset.
 */
#include "export/icon_fixture.h"
#include "export/jpeg2000/encoder.h"
#include "platform/streams.h"

#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvane::test {
namespace {

// 111 bytes of fixed boxes, checked against expected, plus the 8-byte codestream box header
// (length at 111, type at 115), so the codestream begins at 119.
constexpr size_t kHeaderBytes = 119;

Bytes Encode(const TvxBitmap& bitmap) {
    TMemoryStream stream;
    EncodeJpeg2000(bitmap, stream);
    return {stream.Memory(), stream.Memory() + stream.Size()};
}

// The component planes blue, green, red, alpha of a bitmap's straight pixels.
Bytes StraightPlanes(const TvxBitmap& bitmap) {
    const Bytes rgba = StraightRgba(bitmap);
    const size_t count = rgba.size() / 4;
    Bytes planes(rgba.size());
    for (size_t i = 0; i < count; ++i) {
        planes[i] = rgba[4 * i + 2];
        planes[count + i] = rgba[4 * i + 1];
        planes[2 * count + i] = rgba[4 * i];
        planes[3 * count + i] = rgba[4 * i + 3];
    }
    return planes;
}

TEST(EncodeJpeg2000, WritesTheHeaderBoxesWhateverThePixels) {
    const Bytes expected =
        HexBytes("00 00 00 0C 6A 50 20 20 0D 0A 87 0A"
                 "00 00 00 14 66 74 79 70 6A 70 32 20 00 00 00 00 6A 70 32 20"
                 "00 00 00 4F 6A 70 32 68"
                 "00 00 00 16 69 68 64 72 00 00 01 00 00 00 01 00 00 04 07 07 00 00"
                 "00 00 00 0F 63 6F 6C 72 01 00 00 00 00 00 10"
                 "00 00 00 22 63 64 65 66 00 04 00 00 00 00 00 03 00 01 00 00 00 02"
                 "00 02 00 00 00 01 00 03 00 01 00 00");
    ASSERT_EQ(expected.size(), kHeaderBytes - 8);
    // A fully transparent bitmap and a drawn one must give byte-identical headers.
    for (const auto& bitmap : {MakeTransparent(256), MakeIcon(256)}) {
        const Bytes jp2 = Encode(*bitmap);
        // Makes sure the slices at 119..123 and the last two bytes are in range.
        ASSERT_GT(jp2.size(), kHeaderBytes + 4);
        EXPECT_EQ(Bytes(jp2.begin(), jp2.begin() + expected.size()), expected);
        // The box length counts its own 8-byte header, so it runs from offset 111 to the end of
        // the file.
        EXPECT_EQ(BigEndian32(&jp2[111]), jp2.size() - 111) << "codestream box length";
        EXPECT_EQ(std::string(&jp2[115], &jp2[119]), "jp2c");
        // The codestream opens with SOC and SIZ and closes with EOC.
        EXPECT_EQ(Bytes(jp2.begin() + 119, jp2.begin() + 123), HexBytes("FF 4F FF 51"));
        EXPECT_EQ(Bytes(jp2.end() - 2, jp2.end()), HexBytes("FF D9"));
    }
}

TEST(EncodeJpeg2000, CodestreamDecodesToTheStraightSamples) {
    TempFolder folder;
    for (const int size : {256, 37}) {
        const auto bitmap = MakeIcon(size, 3);
        const Bytes jp2 = Encode(*bitmap);
        const auto codestream = folder / "icon.j2k";
        const auto raw = folder / "icon.raw";
        // Only the bare codestream is decoded, so the decoder applies no channel definition and
        // keeps the codestream's component order.
        WriteBytes(codestream, jp2.data() + kHeaderBytes, jp2.size() - kHeaderBytes);
        const auto result =
            RunTool("opj_decompress -i " + Quoted(codestream) + " -o " + Quoted(raw));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        // Raw output holds the components one after the other, in codestream order.
        EXPECT_EQ(ReadBytes(raw), StraightPlanes(*bitmap)) << size;
    }
}

TEST(EncodeJpeg2000, ChannelDefinitionPutsColoursInPlace) {
    TempFolder folder;
    auto bitmap = MakeIcon(256, 5);
    // Opaque red, green and blue in the top row, half-transparent red in the second.
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    // Overwrites the first three pixels of row 0.
    std::copy(std::begin(pixels), std::end(pixels), bitmap->ScanLine(0));
    // The scanline bytes are premultiplied: 128 at alpha 128 is straight 255, which is what the
    // check below expects.
    const uint8_t halfRed[] = {128, 0, 0, 128};
    std::copy(std::begin(halfRed), std::end(halfRed), bitmap->ScanLine(1));
    const Bytes jp2 = Encode(*bitmap);
    WriteBytes(folder / "icon.jp2", jp2.data(), jp2.size());

    // The whole .jp2 file is decoded, so its channel definition decides which component becomes
    // red and which becomes alpha.
    const auto result = RunTool("opj_decompress -i " + Quoted(folder / "icon.jp2") + " -o " +
                                Quoted(folder / "icon.png"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const QImage decoded(QString::fromStdString((folder / "icon.png").string()));
    ASSERT_FALSE(decoded.isNull());
    ASSERT_TRUE(decoded.hasAlphaChannel());
    EXPECT_EQ(decoded.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(decoded.pixel(1, 0), qRgba(0, 255, 0, 255));
    EXPECT_EQ(decoded.pixel(2, 0), qRgba(0, 0, 255, 255));
    EXPECT_EQ(decoded.pixel(0, 1), qRgba(255, 0, 0, 128));
    EXPECT_EQ(ReadRgba(decoded), StraightRgba(*bitmap));
}

// An empty bitmap fails before the library is asked; one too small for six resolutions fails
// in the library, which says why.
TEST(EncodeJpeg2000, FailureRaisesWithTheLibrarysReasonAndWritesNothing) {
    struct Case {
        int size;
        bool libraryReason;
    };
    // Size 0 fails before the library is called and has no reason. Size 16 fails inside the
    // library, which supplies one.
    for (const Case c : {Case{0, false}, Case{16, true}}) {
        TvxBitmap bitmap(c.size, c.size);
        TMemoryStream stream;
        try {
            EncodeJpeg2000(bitmap, stream);
            ADD_FAILURE() << c.size << ": no error";
        } catch (const EJpeg2000Error& error) {
            EXPECT_STREQ(error.what(), "Failed to encode image") << c.size;
            EXPECT_EQ(error.Reason().empty(), !c.libraryReason) << c.size << ": " << error.Reason();
            // The reason must fit on one line.
            EXPECT_EQ(error.Reason().find('\n'), std::string::npos) << error.Reason();
        }
        // A failure must leave the stream empty, not partly written.
        EXPECT_EQ(stream.Size(), 0) << c.size;
    }
}

} // namespace
} // namespace quorvane::test
