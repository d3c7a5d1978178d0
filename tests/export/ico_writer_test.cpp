/*
 * Tests the .ico writer by reading the header, the 16-byte directory entries and each image back
 * out of the saved file. SaveIco passes a null bitmap for each size missing from the map, and such
 * sizes must not appear in the directory. Sizes 16 to 128 are stored as 32-bit DIBs, whose colours
 * and AND mask ExpectedDib rebuilds independently, and 256 as a PNG. Further tests scale one
 * 40-pixel source to every size and have Pillow, identify and icotool read the file.
 */
#include "export/ico_writer.h"
#include "export/icon_fixture.h"
#include "platform/vx/bitmap.h"

#include <QImage>
#include <gtest/gtest.h>
#include <map>

namespace quorvane::test {
namespace {

// kSizes holds the six sizes SaveIcoFile takes; kSmallerSizes drops 256, whose PNG entry is
// compared in same_pixels_test.cpp.
constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};
constexpr int kSmallerSizes[] = {16, 32, 48, 64, 128};

struct DirectoryEntry {
    // size is the side in pixels, with a stored width byte of 0 read as 256.
    int size;
    // Image byte count and file offset, from entry bytes 8 and 12.
    uint32_t bytes;
    uint32_t offset;
};

using Icons = std::map<int, std::unique_ptr<TvxBitmap>>;

// Adding the size to seed gives each size its own pixels.
Icons MakeIcons(std::initializer_list<int> sizes, uint32_t seed = 1) {
    Icons icons;
    for (const int size : sizes) {
        icons[size] = MakeIcon(size, seed + static_cast<uint32_t>(size));
    }
    return icons;
}

const TvxBitmap* Get(const Icons& icons, int size) {
    const auto found = icons.find(size);
    // Null marks an absent size.
    return found == icons.end() ? nullptr : found->second.get();
}

Bytes SaveIco(const Icons& icons, const std::filesystem::path& path) {
    SaveIcoFile(Get(icons, 16), Get(icons, 32), Get(icons, 48), Get(icons, 64), Get(icons, 128),
                Get(icons, 256), path.string());
    return ReadBytes(path);
}

// Reads the header and directory, checking the fields every entry shares.
std::vector<DirectoryEntry> ReadDirectory(const Bytes& file) {
    std::vector<DirectoryEntry> entries;
    EXPECT_GE(file.size(), 6u);
    // Header: reserved 0, type 1, then the entry count.
    EXPECT_EQ(LittleEndian16(&file[0]), 0u);
    EXPECT_EQ(LittleEndian16(&file[2]), 1u);
    const uint32_t count = LittleEndian16(&file[4]);
    EXPECT_GE(file.size(), 6 + 16 * count);
    for (uint32_t i = 0; i < count && 6 + 16 * (i + 1) <= file.size(); ++i) {
        const uint8_t* e = &file[6 + 16 * i];
        EXPECT_EQ(e[0], e[1]);
        // Width equals height; then colour count 0, reserved 0, one plane and 32 bits per pixel.
        EXPECT_EQ(Bytes(e + 2, e + 8), (Bytes{0, 0, 1, 0, 32, 0}));
        entries.push_back({e[0] == 0 ? 256 : e[0], LittleEndian32(e + 8), LittleEndian32(e + 12)});
    }
    return entries;
}

// Entries run from 32 upward with 16 last. With four sizes the images start at 6 + 4 x 16 = 70.
// The 32 entry takes 40 + 4096 + 32 x 4 = 4264 bytes, which puts 64 at 4334.
TEST(SaveIcoFile, DirectoryOrdersSizesAndLeavesAbsentOnesOut) {
    TempFolder folder;
    {
        const Bytes file = SaveIco({}, folder / "none.ico");
        EXPECT_EQ(file, (Bytes{0, 0, 1, 0, 0, 0}));
    }
    {
        const Bytes file = SaveIco(MakeIcons({16}), folder / "16.ico");
        // One entry: width and height 16, 32 bits, 1128 (0x468) bytes at offset 22 (0x16). 1128 is
        // the 40-byte header, 1024 colour bytes and 16 mask rows of 4 bytes.
        EXPECT_EQ(file.size(), 6u + 16 + 1128);
        EXPECT_EQ(Bytes(file.begin() + 6, file.begin() + 22),
                  (Bytes{0x10, 0x10, 0, 0, 1, 0, 0x20, 0, 0x68, 0x04, 0, 0, 0x16, 0, 0, 0}));
    }
    {
        const Bytes file = SaveIco(MakeIcons({16, 32, 64, 128}), folder / "four.ico");
        const auto entries = ReadDirectory(file);
        const std::vector<std::tuple<int, uint32_t, uint32_t>> expected = {
            {32, 4264, 70}, {64, 16936, 4334}, {128, 67624, 21270}, {16, 1128, 88894}};
        ASSERT_EQ(entries.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(std::tie(entries[i].size, entries[i].bytes, entries[i].offset), expected[i]);
        }
        EXPECT_EQ(file.size(), 88894u + 1128);
    }
    {
        const Bytes file = SaveIco(MakeIcons({16, 32, 48, 64, 128, 256}), folder / "all.ico");
        const auto entries = ReadDirectory(file);
        ASSERT_EQ(entries.size(), 6u);
        // The PNG's length is not fixed, so it is taken from the directory. The 48 entry pads each
        // 6-byte mask row to 8 bytes: 40 + 9216 + 384 = 9640.
        const uint32_t png = entries[4].bytes;
        const std::vector<std::tuple<int, uint32_t, uint32_t>> expected = {
            {32, 4264, 102},     {48, 9640, 4366},  {64, 16936, 14006},
            {128, 67624, 30942}, {256, png, 98566}, {16, 1128, 98566 + png}};
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(std::tie(entries[i].size, entries[i].bytes, entries[i].offset), expected[i]);
        }
        EXPECT_EQ(file[6 + 16 * 4], 0) << "256 is written as width 0";
        EXPECT_EQ(file.size(), 98566u + png + 1128);
        ASSERT_GT(png, 8u);
        EXPECT_EQ(Bytes(file.begin() + 98566, file.begin() + 98574),
                  (Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    }
}

// The colour rows and the AND mask a DIB entry must hold for a bitmap: straight blue, green,
// red, alpha and a bit set for each fully transparent pixel, both bottom row first.
std::pair<Bytes, Bytes> ExpectedDib(const TvxBitmap& bitmap) {
    const int size = bitmap.Width();
    const Bytes rgba = StraightRgba(bitmap);
    // Mask rows are padded to a multiple of 32 bits: 16 pixels use 4 bytes, 48 use 8.
    const size_t stride = (static_cast<size_t>(size) + 31) / 32 * 4;
    Bytes colours, mask;
    for (int y = size - 1; y >= 0; --y) {
        Bytes maskRow(stride, 0);
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = &rgba[4 * (static_cast<size_t>(y) * size + x)];
            colours.insert(colours.end(), {p[2], p[1], p[0], p[3]});
            if (p[3] == 0) {
                // Pixel x sets bit 7 - x % 8 of byte x / 8, so the leftmost pixel takes the top
                // bit.
                maskRow[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        mask.insert(mask.end(), maskRow.begin(), maskRow.end());
    }
    return {colours, mask};
}

TEST(SaveIcoFile, DibsHoldStraightColoursBottomUpAndAnAndMask) {
    TempFolder folder;
    const Icons icons = MakeIcons({16, 32, 48, 64, 128});
    // The pixels are copied first, to check later that writing left the bitmaps unchanged.
    std::map<int, Bytes> before;
    for (const auto& [size, bitmap] : icons) {
        before[size] = Bytes(bitmap->Bits(), bitmap->Bits() + 4 * size * size);
    }
    const Bytes file = SaveIco(icons, folder / "icon.ico");
    for (const DirectoryEntry& entry : ReadDirectory(file)) {
        const auto side = static_cast<uint32_t>(entry.size);
        ASSERT_LE(entry.offset + entry.bytes, file.size());
        const uint8_t* dib = &file[entry.offset];
        // The 40-byte header declares twice the side as height, since the colour rows and the mask
        // are counted together. It states no compression and an image size of the colour bytes
        // only, and its last 16 bytes are zero.
        EXPECT_EQ(LittleEndian32(dib), 40u);
        EXPECT_EQ(LittleEndian32(dib + 4), side);
        EXPECT_EQ(LittleEndian32(dib + 8), 2 * side);
        EXPECT_EQ(LittleEndian16(dib + 12), 1u);
        EXPECT_EQ(LittleEndian16(dib + 14), 32u);
        EXPECT_EQ(LittleEndian32(dib + 16), 0u);
        EXPECT_EQ(LittleEndian32(dib + 20), 4 * side * side);
        EXPECT_EQ(Bytes(dib + 24, dib + 40), Bytes(16, 0));

        const auto [colours, mask] = ExpectedDib(*icons.at(entry.size));
        ASSERT_EQ(entry.bytes, 40 + colours.size() + mask.size()) << entry.size;
        EXPECT_EQ(Bytes(dib + 40, dib + 40 + colours.size()), colours) << entry.size;
        EXPECT_EQ(Bytes(dib + 40 + colours.size(), dib + entry.bytes), mask) << entry.size;
        // The top row is stored last: opaque (10, 20, 30), then half-transparent red.
        const uint8_t* top = dib + 40 + 4 * side * (side - 1);
        EXPECT_EQ(Bytes(top, top + 8), (Bytes{0x1E, 0x14, 0x0A, 0xFF, 0x00, 0x00, 0xFF, 0x80}));
        EXPECT_EQ(
            Bytes(icons.at(entry.size)->Bits(), icons.at(entry.size)->Bits() + 4 * side * side),
            before[entry.size])
            << "the bitmap passed in changed";
    }
}

TEST(SaveIcoFile, ScalesSourcesOfOtherSizes) {
    TempFolder folder;
    // Premultiplied (100, 50, 25, 200) is straight (128, 64, 32, 200), whatever the scale.
    const auto source = MakeUniform(40, {100, 50, 25, 200});
    const auto path = folder / "icon.ico";
    // The same 40-pixel source fills all six slots.
    SaveIcoFile(source.get(), source.get(), source.get(), source.get(), source.get(), source.get(),
                path.string());
    const Bytes file = ReadBytes(path);
    for (const DirectoryEntry& entry : ReadDirectory(file)) {
        ASSERT_LE(entry.offset + entry.bytes, file.size());
        const size_t count = static_cast<size_t>(entry.size) * entry.size;
        Bytes pixels;
        // The 256 entry is a PNG. Qt decodes it as RGBA, and red and blue are swapped to match the
        // DIB order of blue, green, red, alpha.
        if (entry.size == 256) {
            QImage png;
            ASSERT_TRUE(png.loadFromData(&file[entry.offset], static_cast<int>(entry.bytes)));
            pixels = ReadRgba(png);
            for (size_t i = 0; i < pixels.size(); i += 4) {
                std::swap(pixels[i], pixels[i + 2]);
            }
        } else {
            // DIB colours follow the 40-byte header; row order does not matter, since every pixel
            // is the same.
            pixels.assign(file.begin() + entry.offset + 40,
                          file.begin() + static_cast<long>(entry.offset + 40 + 4 * count));
        }
        ASSERT_EQ(pixels.size(), 4 * count) << entry.size;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            // Blue, green, red, alpha: red is an exact half, 100 x 255 / 200, rounded up.
            ASSERT_EQ(Bytes(pixels.begin() + static_cast<long>(i),
                            pixels.begin() + static_cast<long>(i + 4)),
                      (Bytes{32, 64, 128, 200}))
                << entry.size << " pixel " << i / 4;
        }
    }
}

// The 256-pixel PNG entry is read by these readers with every other file's 256-pixel image in
// same_pixels_test.cpp.
TEST(SaveIcoFile, OutsideReadersSeeAllEntries) {
    TempFolder folder;
    const Icons icons = MakeIcons({16, 32, 48, 64, 128, 256}, 7);
    const auto path = folder / "icon.ico";
    SaveIco(icons, path);

    const PillowImages pillow = ReadWithPillow(
        path, {std::begin(kSmallerSizes), std::end(kSmallerSizes)}, "im.size = (size, size)");
    ASSERT_EQ(pillow.run.exitCode, 0) << pillow.run.output;
    // Pillow must list all six sizes, 256 included, though only five are compared.
    EXPECT_NE(pillow.run.output.find("[(16, 16), (32, 32), (48, 48), (64, 64), (128, 128), (256, "
                                     "256)]"),
              std::string::npos)
        << pillow.run.output;
    for (const int size : kSmallerSizes) {
        EXPECT_EQ(pillow.rgba.at(size), StraightRgba(*icons.at(size))) << "Pillow, " << size;
    }

    const auto identify = RunTool("/usr/bin/identify " + Quoted(path));
    ASSERT_EQ(identify.exitCode, 0) << identify.output;
    // identify numbers frames from 0, so icon.ico[5] shows a sixth image.
    EXPECT_NE(identify.output.find("icon.ico[5]"), std::string::npos) << identify.output;
    const auto icotool = RunTool("icotool -l " + Quoted(path));
    ASSERT_EQ(icotool.exitCode, 0) << icotool.output;
    const auto extracted = folder / "icotool";
    std::filesystem::create_directory(extracted);
    const auto extract = RunTool("icotool -x -o " + Quoted(extracted) + " " + Quoted(path));
    EXPECT_EQ(extract.exitCode, 0) << extract.output;
    // Extraction must print nothing, warnings included.
    EXPECT_EQ(extract.output, "");
    for (int index = 1; index <= 6; ++index) {
        // icotool numbers files from 1 in directory order, where 16 comes last. Index 1 is 32 and
        // 5 is 256 (skipped), while 6 wraps to kSizes[0] = 16.
        const int size = kSizes[index % 6];
        if (size == 256) {
            continue;
        }
        const std::string side = std::to_string(size);
        const auto png =
            extracted / ("icon_" + std::to_string(index) + "_" + side + "x" + side + "x32.png");
        const Bytes read = ReadRgba(QImage(QString::fromStdString(png.string())));
        const Bytes expected = StraightRgba(*icons.at(size));
        EXPECT_EQ(read, expected) << "icotool, " << size;
    }
    for (const int size : kSizes) {
        const std::string side = std::to_string(size);
        // identify names the 256 entry by its PNG contents.
        EXPECT_NE(identify.output.find(" " + side + "x" + side + " " + side + "x" + side + "+0+0"),
                  std::string::npos)
            << identify.output;
        EXPECT_NE(icotool.output.find("--width=" + side + " --height=" + side + " --bit-depth=32"),
                  std::string::npos)
            << icotool.output;
    }
}

} // namespace
} // namespace quorvane::test
