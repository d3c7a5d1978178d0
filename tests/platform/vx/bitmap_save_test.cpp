#include "platform/vx/bitmap.h"
#include "temp_folder.h"

#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

using test::ReadWhole;
using test::WriteWhole;

// What a failed save leaves of the target is checked for PNG and JP2 with every other writer in
// tests/export/save_targets_test.cpp.
class TvxBitmapSave : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    size_t EntryCount() const { return folder_.EntryCount(); }

    const test::TempFolder folder_;
};

using Rgba = std::array<int, 4>;

// Premultiplied pixels and the straight colours an image file must hold for them.
struct Sample {
    Rgba premultiplied;
    Rgba straight;
};
const Sample kSamples[] = {
    {{64, 32, 0, 128}, {128, 64, 0, 128}},
    {{10, 20, 30, 255}, {10, 20, 30, 255}},
    {{0, 0, 0, 0}, {0, 0, 0, 0}},
    {{51, 51, 51, 51}, {255, 255, 255, 51}},
    {{0, 100, 200, 200}, {0, 128, 255, 200}},
};
constexpr int kSampleCount = std::size(kSamples);

// A bitmap whose first row holds the samples; the rest is one opaque colour.
void FillSamples(TvxBitmap& b) {
    b.Clear(0xFF4080C0);
    for (int i = 0; i < kSampleCount; ++i) {
        for (int c = 0; c < 4; ++c) {
            b.ScanLine(0)[4 * i + c] = static_cast<uint8_t>(kSamples[i].premultiplied[c]);
        }
    }
}

// Reads an image file with Qt's readers as straight RGBA.
QImage ReadBack(const std::string& path, QByteArray* format = nullptr) {
    QImageReader reader(QString::fromStdString(path));
    if (format) {
        *format = reader.format();
    }
    return reader.read().convertToFormat(QImage::Format_RGBA8888);
}

Rgba PixelOf(const QImage& image, int x, int y) {
    const uint8_t* p = image.constScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// The straight colour of a premultiplied pixel: colour x 255 / alpha rounded to nearest, halves
// up, as every file the program writes holds it.
Rgba StraightPixel(const uint8_t* p) {
    Rgba out{0, 0, 0, p[3]};
    for (int c = 0; c < 3 && p[3] > 0; ++c) {
        out[c] = static_cast<int>(std::min(255L, std::lround(p[c] * 255.0 / p[3])));
    }
    return out;
}

// The first row of an image read back holds the samples' straight colours.
void ExpectStraightSamples(const QImage& image) {
    for (int i = 0; i < kSampleCount; ++i) {
        EXPECT_EQ(PixelOf(image, i, 0), kSamples[i].straight) << "sample " << i;
    }
}

TEST_F(TvxBitmapSave, PngHoldsStraightColours) {
    TvxBitmap bitmap(6, 3);
    FillSamples(bitmap);
    const std::string path = Path("icon.PNG"); // the extension is taken in lower case
    bitmap.SaveToFile(path, "");
    EXPECT_EQ(ReadWhole(path).substr(0, 8), "\x89PNG\r\n\x1a\n");
    QByteArray format;
    const QImage image = ReadBack(path, &format);
    EXPECT_EQ(format, "png");
    ASSERT_EQ(image.width(), 6);
    ASSERT_EQ(image.height(), 3);
    EXPECT_TRUE(image.hasAlphaChannel());
    ExpectStraightSamples(image);
    EXPECT_EQ(PixelOf(image, 3, 2), (Rgba{0x40, 0x80, 0xC0, 255}));
    EXPECT_EQ(EntryCount(), 1u) << "no temporary file may remain";
}

TEST_F(TvxBitmapSave, WriterFormatsByExtension) {
    const struct {
        const char* name;
        const char* format;
        int tolerance; // JPEG is lossy
    } cases[] = {{"a.jpg", "jpeg", 12},         {"b.JPEG", "jpeg", 12}, {"c.bmp", "bmp", 0},
                 {"d.tif", "tiff", 0},          {"e.Tiff", "tiff", 0},  {"f.x.png", "png", 0},
                 {"dots.in.name.bmp", "bmp", 0}};
    TvxBitmap bitmap(16, 16);
    bitmap.Clear(0xFF4080C0);
    for (const auto& c : cases) {
        const std::string path = Path(c.name);
        bitmap.SaveToFile(path, "");
        QByteArray format;
        const QImage image = ReadBack(path, &format);
        EXPECT_EQ(format, c.format) << c.name;
        ASSERT_EQ(image.width(), 16) << c.name;
        const Rgba got = PixelOf(image, 8, 8);
        EXPECT_NEAR(got[0], 0x40, c.tolerance) << c.name;
        EXPECT_NEAR(got[1], 0x80, c.tolerance) << c.name;
        EXPECT_NEAR(got[2], 0xC0, c.tolerance) << c.name;
        EXPECT_EQ(got[3], 255) << c.name;
    }
    EXPECT_EQ(EntryCount(), std::size(cases));
}

// The lossless JP2 writer, checked with OpenJPEG's own command-line decoder.
TEST_F(TvxBitmapSave, Jp2IsLosslessWithAlpha) {
    for (const auto& [width, height] : {std::pair{40, 30}, std::pair{1, 1}, std::pair{17, 3}}) {
        TvxBitmap bitmap(width, height);
        if (width >= kSampleCount) {
            FillSamples(bitmap);
        } else {
            bitmap.Clear(0x80FF0000);
        }
        const std::string path = Path("icon.JP2");
        bitmap.SaveToFile(path, "");
        // The JP2 signature box, and a channel definition that marks the fourth component
        // (channel 3, type 1) as the opacity of the whole image (association 0).
        const std::string bytes = ReadWhole(path);
        EXPECT_EQ(bytes.substr(0, 12), std::string("\0\0\0\x0CjP  \r\n\x87\n", 12));
        const size_t cdef = bytes.find("cdef");
        ASSERT_NE(cdef, std::string::npos);
        EXPECT_EQ(bytes.substr(cdef + 4, 2), std::string("\0\x04", 2));
        EXPECT_EQ(bytes.substr(cdef + 6 + 3 * 6, 6), std::string("\0\x03\0\x01\0\0", 6));

        const std::string decoded = Path("decoded.png");
        const std::string command =
            "opj_decompress -quiet -i '" + path + "' -o '" + decoded + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << width << "x" << height;
        const QImage image = ReadBack(decoded);
        ASSERT_EQ(image.width(), width);
        ASSERT_EQ(image.height(), height);
        EXPECT_TRUE(image.hasAlphaChannel());
        // Lossless: every pixel exactly the straight colour of the bitmap.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(PixelOf(image, x, y), StraightPixel(bitmap.ScanLine(y) + 4 * x))
                    << x << "," << y << " of " << width << "x" << height;
            }
        }
        if (width >= kSampleCount) {
            ExpectStraightSamples(image);
        }
        fs::remove(decoded);
        fs::remove(path);
    }
}

TEST_F(TvxBitmapSave, UnknownTypesAreRefusedAndWriteNothing) {
    TvxBitmap bitmap(4, 4);
    bitmap.Clear(0xFFFFFFFF);
    WriteWhole(Path("old.gif"), "old");
    for (const std::string name :
         {"icon.gif", "old.gif", "icon", "icon.xyz", "icon.png.txt", "icon.", "a.png/icon"}) {
        const std::string path = Path(name);
        try {
            bitmap.SaveToFile(path, "");
            ADD_FAILURE() << name << " was saved";
        } catch (const EImageSaveError& e) {
            EXPECT_EQ(e.Message(),
                      "Unable to save \"" + path + "\": the image type is not supported.");
        }
    }
    EXPECT_EQ(ReadWhole(Path("old.gif")), "old");
    EXPECT_EQ(EntryCount(), 1u);
}

} // namespace
} // namespace quorvane
