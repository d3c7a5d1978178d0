/*
 * Builds the JP2 container of an image around a two-byte codestream that the encode callback
 * writes, and checks the header box bytes for several component layouts. MakeImage gives each case
 * the same bounds and colour space, so only the components vary. HeaderBox runs jp2_setup_encoder
 * and then opj_jp2_encode, checks that the stored codestream offset and length match the written
 * bytes, and slices out what lies between the leading boxes and the codestream box. The last test
 * checks that setup refuses an empty component list with its message.
 */
#include "export/icon_fixture.h"
#include "export/jpeg2000/boxes.h"
#include "export/jpeg2000/error.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane::test {
namespace {

// The bounds give a 16 by 8 image (18 - 2 by 9 - 1) whose origin is not at zero.
Jp2Image MakeImage(std::vector<Jp2ImageComponent> comps) {
    Jp2Image image;
    image.x0 = 2;
    image.y0 = 1;
    image.x1 = 18;
    image.y1 = 9;
    image.color_space = Jp2ColorSpace::SRGB;
    image.comps = std::move(comps);
    return image;
}

// The header box of a JP2 file written for the image, with a two-byte stand-in codestream.
Bytes HeaderBox(const Jp2Image& image) {
    Jp2Encoder jp2;
    jp2_setup_encoder(jp2, image);
    Jp2ByteStream cio;
    // The callback is the only writer of the codestream, so the codestream box holds exactly these
    // two bytes.
    opj_jp2_encode(jp2, cio, [](Jp2ByteStream& out) { out.Write(0xABCD, 2); });
    const Bytes& all = cio.Bytes();
    // Signature and file type come first (32 bytes); the codestream box (10 bytes) last.
    EXPECT_EQ(Bytes(all.end() - 10, all.end()), HexBytes("00 00 00 0A 6A 70 32 63 AB CD"));
    // The codestream starts two bytes before the end, just after the 8-byte header of the
    // codestream box.
    EXPECT_EQ(jp2.j2k_codestream_offset, all.size() - 2);
    EXPECT_EQ(jp2.j2k_codestream_length, 2u);
    // Keeps only the header boxes: it drops the 32 leading bytes and the 10-byte codestream box.
    return Bytes(all.begin() + 32, all.end() - 10);
}

TEST(Jp2Container, HeaderBoxesFollowTheComponents) {
    const std::string ihdr3 = "00 00 00 16 69 68 64 72 00 00 00 08 00 00 00 10 00 03";
    const std::string ihdr4 = "00 00 00 16 69 68 64 72 00 00 00 08 00 00 00 10 00 04";
    const std::string srgb = "00 00 00 0F 63 6F 6C 72 01 00 00 00 00 00 10";
    const std::string restricted = "00 00 00 0C 63 6F 6C 72 02 00 00 00";
    struct Case {
        std::string name;
        std::vector<Jp2ImageComponent> comps;
        std::string header;
    };
    const std::vector<Case> cases = {
        {"three untyped components",
         {{8, 0, 0}, {8, 0, 0}, {8, 0, 0}},
         "00 00 00 2D 6A 70 32 68 " + ihdr3 + " 07 07 00 00 " + srgb},
        {"four untyped components",
         {{8, 0, 0}, {8, 0, 0}, {8, 0, 0}, {8, 0, 0}},
         "00 00 00 2A 6A 70 32 68 " + ihdr4 + " 07 07 00 00 " + restricted},
        {"mixed depths and a signed component",
         {{8, 0, 0}, {12, 1, 0}, {8, 0, 0}},
         "00 00 00 35 6A 70 32 68 " + ihdr3 + " FF 07 00 00 " +
             "00 00 00 0B 62 70 63 63 07 8B 07 " + restricted},
        {"colour types 4 to 6 and opacity",
         {{8, 0, 4}, {8, 0, 5}, {8, 0, 6}, {8, 0, 7}},
         "00 00 00 4F 6A 70 32 68 " + ihdr4 + " 07 07 00 00 " + srgb +
             " 00 00 00 22 63 64 65 66 00 04 00 00 00 00 00 01 00 01 00 00 00 02"
             " 00 02 00 00 00 03 00 03 00 01 00 00"},
        {"a type beyond opacity",
         {{8, 0, 1}, {8, 0, 2}, {8, 0, 3}, {8, 0, 8}},
         "00 00 00 2D 6A 70 32 68 " + ihdr4 + " 07 07 00 00 " + srgb},
    };
    // The case name is streamed so that a mismatch shows which layout failed.
    for (const Case& c : cases) {
        EXPECT_EQ(HeaderBox(MakeImage(c.comps)), HexBytes(c.header)) << c.name;
    }
}

TEST(Jp2Container, RejectsImagesWithoutComponents) {
    Jp2Encoder jp2;
    try {
        // Setup must throw EJpeg2000Error. If it returns, FAIL reports it. Any other exception
        // type escapes to gtest and fails the test.
        jp2_setup_encoder(jp2, MakeImage({}));
        FAIL() << "no error";
    } catch (const EJpeg2000Error& error) {
        EXPECT_EQ(error.Message(),
                  "Invalid number of components specified while setting up JP2 encoder");
    }
}

} // namespace
} // namespace quorvane::test
