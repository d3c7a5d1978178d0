/*
 * Tests the .icns writer by splitting its output back into elements and decoding them. ParseIcns
 * checks the lengths that frame the file, and UnpackChannels undoes the packed colour channels.
 * The results are compared with StraightRgba of the source bitmaps. SaveIcns drives SaveIcnsFile
 * with five bitmaps of 16 to 256 pixels and reads the file back, and two tests also have icns2png
 * and Pillow read it.
 */
#include "export/icns/elements.h"
#include "export/icns_writer.h"
#include "export/icon_fixture.h"
#include "platform/vx/bitmap.h"

#include <QImage>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace quorvane::test {
namespace {

// type is the four-character tag; data excludes the 8-byte header.
struct Element {
    std::string type;
    Bytes data;
};

// Splits an .icns file into its elements, checking the lengths that frame them.
std::vector<Element> ParseIcns(const Bytes& file) {
    std::vector<Element> elements;
    EXPECT_GE(file.size(), 8u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "icns");
    // The big-endian length at offset 4 counts the whole file, header included.
    EXPECT_EQ(BigEndian32(&file[4]), file.size()) << "file length";
    size_t at = 8;
    while (at + 8 <= file.size()) {
        // An element's length includes its own 8-byte header, so anything under 8 ends the walk.
        const uint32_t length = BigEndian32(&file[at + 4]);
        EXPECT_GE(length, 8u);
        EXPECT_LE(at + length, file.size());
        if (length < 8 || at + length > file.size()) {
            break;
        }
        elements.push_back({std::string(&file[at], &file[at + 4]),
                            Bytes(file.begin() + static_cast<long>(at + 8),
                                  file.begin() + static_cast<long>(at + length))});
        at += length;
    }
    // Elements must fill the file exactly; leftover bytes fail here.
    EXPECT_EQ(at, file.size());
    return elements;
}

// Unpacks channels of count values each, one after the other, from packed data.
std::vector<Bytes> UnpackChannels(const Bytes& packed, size_t count) {
    // A new channel opens only when a packet arrives after the current one is full. A packet that
    // overfills a channel is therefore caught below instead of being split.
    std::vector<Bytes> channels(1);
    size_t i = 0;
    while (i < packed.size()) {
        if (channels.back().size() == count) {
            channels.emplace_back();
        }
        Bytes& out = channels.back();
        const uint8_t code = packed[i++];
        // Same header rule as the packer: below 0x80 a literal of code + 1, otherwise a run of
        // code - 125.
        const size_t n = code < 0x80 ? code + 1u : code - 125u;
        if (code < 0x80 && i + n <= packed.size()) {
            out.insert(out.end(), packed.begin() + static_cast<long>(i),
                       packed.begin() + static_cast<long>(i + n));
            i += n;
        } else if (code >= 0x80 && i < packed.size()) {
            out.insert(out.end(), n, packed[i++]);
        } else {
            ADD_FAILURE() << "packet runs past the end";
            break;
        }
        EXPECT_LE(out.size(), count) << "packet crosses a channel boundary";
    }
    return channels;
}

struct Icons {
    // One bitmap per written size, in the order SaveIcnsFile takes them.
    std::unique_ptr<TvxBitmap> b16, b32, b48, b128, b256;
};

Icons MakeIcons(std::function<std::unique_ptr<TvxBitmap>(int)> make) {
    return {make(16), make(32), make(48), make(128), make(256)};
}

Bytes SaveIcns(const Icons& icons, const std::filesystem::path& path) {
    SaveIcnsFile(*icons.b16, *icons.b32, *icons.b48, *icons.b128, *icons.b256, path.string());
    return ReadBytes(path);
}

// Sizes are whole element lengths. A transparent 16x16 channel is 256 zeros, packed as 0xFF 0x00
// (130) and 0xFB 0x00 (126), so is32 is 3 x 4 + 8 = 20. it32 needs 127 such pairs per channel plus
// 4 leading zeros: 3 x 254 + 4 + 8 = 774. Masks are unpacked, one byte per pixel, so t8mk is 16384
// + 8. A 0 skips the length check for ic08.
TEST(SaveIcnsFile, TransparentIconsGiveTheFixedElements) {
    TempFolder folder;
    const auto elements = ParseIcns(SaveIcns(MakeIcons(MakeTransparent), folder / "icon.icns"));
    const std::vector<std::pair<std::string, size_t>> expected = {
        {"is32", 20},   {"s8mk", 264}, {"il32", 56},    {"l8mk", 1032}, {"ih32", 116},
        {"h8mk", 2312}, {"it32", 774}, {"t8mk", 16392}, {"ic08", 0}};
    ASSERT_EQ(elements.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(elements[i].type, expected[i].first);
        if (expected[i].second) {
            EXPECT_EQ(elements[i].data.size() + 8, expected[i].second) << expected[i].first;
        }
    }
    const Bytes emptyChannel = {0xFF, 0x00, 0xFB, 0x00};
    Bytes is32;
    for (int c = 0; c < 3; ++c) {
        is32.insert(is32.end(), emptyChannel.begin(), emptyChannel.end());
    }
    EXPECT_EQ(elements[0].data, is32);
    // it32 data begins with four zero bytes before its channels.
    EXPECT_EQ(Bytes(elements[6].data.begin(), elements[6].data.begin() + 4), Bytes(4, 0));
    EXPECT_EQ(elements[7].data, Bytes(16384, 0));
    // The JPEG 2000 element holds a whole JP2 file.
    ASSERT_GT(elements[8].data.size(), 12u);
    EXPECT_EQ(Bytes(elements[8].data.begin(), elements[8].data.begin() + 12),
              (Bytes{0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A}));
}

// Each encoder returns an image element followed by its mask element. The colour channels must
// unpack to the straight colours, and the mask must hold the alpha one byte per pixel.
TEST(EncodeIcnsElement, WritesStraightColoursAndTheAlphaAsMask) {
    struct Case {
        int size;
        TMemoryStream (*encode)(const TvxBitmap&);
        std::string image, mask;
        size_t leadingZeros;
    };
    const std::vector<Case> cases = {{16, EncodeIcnsElement16, "is32", "s8mk", 0},
                                     {32, EncodeIcnsElement32, "il32", "l8mk", 0},
                                     {48, EncodeIcnsElement48, "ih32", "h8mk", 0},
                                     {128, EncodeIcnsElement128, "it32", "t8mk", 4}};
    for (const Case& c : cases) {
        const auto bitmap = MakeIcon(c.size, static_cast<uint32_t>(c.size));
        TMemoryStream stream = c.encode(*bitmap);
        // The element in a file of its own: "icns", the length, the element.
        Bytes file(8 + static_cast<size_t>(stream.Size()));
        std::copy_n("icns", 4, file.begin());
        std::copy_n(stream.Memory(), stream.Size(), file.begin() + 8);
        // The length goes big-endian into bytes 5 to 7; byte 4 stays 0, as these elements are far
        // below 2^24 bytes.
        file[7] = static_cast<uint8_t>(file.size());
        file[6] = static_cast<uint8_t>(file.size() >> 8);
        file[5] = static_cast<uint8_t>(file.size() >> 16);
        const auto elements = ParseIcns(file);
        ASSERT_EQ(elements.size(), 2u) << c.size;
        EXPECT_EQ(elements[0].type, c.image);
        EXPECT_EQ(elements[1].type, c.mask);

        const size_t count = static_cast<size_t>(c.size) * c.size;
        const Bytes& data = elements[0].data;
        ASSERT_GE(data.size(), c.leadingZeros);
        EXPECT_EQ(Bytes(data.begin(), data.begin() + static_cast<long>(c.leadingZeros)),
                  Bytes(c.leadingZeros, 0));
        const auto channels = UnpackChannels(
            Bytes(data.begin() + static_cast<long>(c.leadingZeros), data.end()), count);
        // Exactly three channels of count values each: red, green, blue.
        ASSERT_EQ(channels.size(), 3u) << c.size;
        const Bytes straight = StraightRgba(*bitmap);
        Bytes written(4 * count);
        for (size_t i = 0; i < count; ++i) {
            for (int k = 0; k < 3; ++k) {
                // A channel or mask of the wrong length contributes 0xEE, so the comparison fails
                // instead of reading past its end.
                written[4 * i + k] = channels[k].size() == count ? channels[k][i] : 0xEE;
            }
            written[4 * i + 3] = elements[1].data.size() == count ? elements[1].data[i] : 0xEE;
        }
        EXPECT_EQ(written, straight) << c.size;
        // The half-transparent red pixel: red 255 in the colour channel, 128 in the mask.
        EXPECT_EQ(Bytes(written.begin() + 4, written.begin() + 8), (Bytes{255, 0, 0, 128}));
    }
}

// Each size gets its own 40-pixel uniform source, so every element is a scaled copy. icns2png
// extracts each one as icon_<side>x<side>x32.png.
TEST(SaveIcnsFile, ScalesSourcesOfOtherSizes) {
    TempFolder folder;
    // Premultiplied (100, 50, 25, 200) is straight (128, 64, 32, 200), whatever the scale.
    const Icons icons = MakeIcons([](int) { return MakeUniform(40, {100, 50, 25, 200}); });
    const auto path = folder / "icon.icns";
    SaveIcns(icons, path);
    const auto extracted = folder / "icns2png";
    std::filesystem::create_directory(extracted);
    const auto result = RunTool("icns2png -x -o " + Quoted(extracted) + " " + Quoted(path));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const int size : {16, 32, 48, 128, 256}) {
        const std::string side = std::to_string(size);
        const QImage image(QString::fromStdString(
            (extracted / ("icon_" + side + "x" + side + "x32.png")).string()));
        ASSERT_EQ(image.size(), QSize(size, size)) << result.output;
        const Bytes rgba = ReadRgba(image);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            ASSERT_EQ(
                Bytes(rgba.begin() + static_cast<long>(i), rgba.begin() + static_cast<long>(i + 4)),
                (Bytes{128, 64, 32, 200}))
                << size << " pixel " << i / 4;
        }
    }
}

// The 256-pixel JPEG 2000 element is read by these readers with every other file's 256-pixel
// image in same_pixels_test.cpp.
TEST(SaveIcnsFile, OutsideReadersSeeTheStraightPixels) {
    TempFolder folder;
    const Icons icons = MakeIcons([](int size) { return MakeIcon(size, 11); });
    const auto path = folder / "icon.icns";
    SaveIcns(icons, path);
    // Only the four sizes encoded as packed channels are compared here.
    const std::map<int, const TvxBitmap*> bitmaps = {{16, icons.b16.get()},
                                                     {32, icons.b32.get()},
                                                     {48, icons.b48.get()},
                                                     {128, icons.b128.get()}};

    const auto extracted = folder / "icns2png";
    std::filesystem::create_directory(extracted);
    const auto result = RunTool("icns2png -x -o " + Quoted(extracted) + " " + Quoted(path));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const auto& [size, bitmap] : bitmaps) {
        const std::string side = std::to_string(size);
        const auto png = extracted / ("icon_" + side + "x" + side + "x32.png");
        ASSERT_TRUE(std::filesystem::exists(png)) << result.output;
        EXPECT_EQ(ReadRgba(QImage(QString::fromStdString(png.string()))), StraightRgba(*bitmap))
            << "icns2png, " << size;
    }

    const PillowImages pillow =
        ReadWithPillow(path, {16, 32, 48, 128}, "im.size = (size, size, 1)");
    ASSERT_EQ(pillow.run.exitCode, 0) << pillow.run.output;
    for (const auto& [size, bitmap] : bitmaps) {
        EXPECT_EQ(pillow.rgba.at(size), StraightRgba(*bitmap)) << "Pillow, " << size;
    }
}

} // namespace
} // namespace quorvane::test
