// Texture files other than plain TGA read by TdxBitmap::LoadFromFile: real JPEG, PNG, BMP and
// GIF images give the pixels Pillow reads from them, the decoder follows the file's content and
// not its name, and damaged or oversized files are errors that leave the bitmap as it was.
#include "platform/dx/bitmap.h"
#include "temp_folder.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

const fs::path kModels = "/usr/share/assimp/models";

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::vector<uint8_t> PixelsOf(const TdxBitmap& bitmap) {
    const uint8_t* bits = bitmap.Bits();
    return {bits, bits + size_t(bitmap.Width()) * size_t(bitmap.Height()) * 4};
}

// What Pillow reads from an image file: its size and its pixels as straight RGBA, top row first.
struct PillowImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

PillowImage ReadWithPillow(const fs::path& image, const fs::path& scratch) {
    const fs::path out = scratch / "pillow.rgba";
    const std::string command =
        "/usr/bin/python3 -c \"import sys; from PIL import Image; "
        "im = Image.open(sys.argv[1]).convert('RGBA'); "
        "open(sys.argv[2], 'wb').write(b'%d %d\\n' % im.size + im.tobytes())\" " +
        Quoted(image) + " " + Quoted(out);
    PillowImage read;
    if (std::system(command.c_str()) != 0) {
        return read;
    }
    std::istringstream whole(test::ReadWhole(out));
    whole >> read.width >> read.height;
    whole.get();
    read.pixels.assign(std::istreambuf_iterator<char>(whole), std::istreambuf_iterator<char>());
    return read;
}

class TextureFiles : public ::testing::Test {
protected:
    // Runs a shell command in the temporary folder.
    void Shell(const std::string& command) {
        ASSERT_EQ(std::system(("cd " + Quoted(folder.Path()) + " && " + command).c_str()), 0)
            << command;
    }
    const test::TempFolder folder;
};

// Both Qt and Pillow decode JPEG with libjpeg-turbo's accurate integer transform and smooth
// upsampling, so even the JPEG pixels agree exactly. The GIF files are made here from real
// textures, as none ships with the models; one has a transparent colour.
TEST_F(TextureFiles, RealImagesGiveThePixelsPillowReads) {
    Shell("convert " + Quoted(kModels / "MD2/faerie2.bmp") + " faerie2.gif");
    Shell("convert " + Quoted(kModels / "glTF2/textureTransform/Arrow.png") + " arrow.gif");
    struct Case {
        fs::path file;
        int width;
        int height;
    };
    const std::vector<Case> cases = {
        {kModels / "3DS/CWALL02.jpg", 800, 446},      // baseline, 4:2:0
        {kModels / "3DS/IMAGE1.jpg", 400, 300},       // baseline
        {kModels / "OBJ/engineflare1.jpg", 128, 128}, // progressive
        {kModels / "3DS/test.png", 512, 512},         // RGB
        {kModels / "IRRMesh/1.png", 512, 512},        // RGBA
        {kModels / "SIB/This Way Up.png", 256, 256},  // grey
        {kModels / "MD2/faerie2.bmp", 220, 193},      // 8-bit palette
        {kModels / "LWO/LWO2/white.bmp", 1, 1},       // 24-bit
        {folder / "faerie2.gif", 220, 193},           // opaque
        {folder / "arrow.gif", 128, 128},             // with a transparent colour
    };
    const test::TempFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        const PillowImage reference = ReadWithPillow(c.file, scratch.Path());
        ASSERT_EQ(reference.width, c.width);
        ASSERT_EQ(reference.height, c.height);

        TdxBitmap bitmap;
        bitmap.LoadFromFile(c.file.string());
        ASSERT_EQ(bitmap.Width(), c.width);
        ASSERT_EQ(bitmap.Height(), c.height);
        EXPECT_TRUE(PixelsOf(bitmap) == reference.pixels);
    }
}

TEST_F(TextureFiles, TheContentChoosesTheDecoderNotTheName) {
    const std::vector<std::pair<fs::path, std::string>> cases = {
        {kModels / "3DS/IMAGE1.jpg", "image1.png"},
        {kModels / "3DS/test.png", "test.jpg"},
        {kModels / "MD2/faerie2.bmp", "faerie2.tga"},
        {kModels / "X/top.tga", "top.bmp"},
    };
    for (const auto& [file, misnamed] : cases) {
        SCOPED_TRACE(misnamed);
        fs::copy_file(file, folder / misnamed);
        TdxBitmap original;
        original.LoadFromFile(file.string());
        TdxBitmap copy;
        copy.LoadFromFile((folder / misnamed).string());
        ASSERT_EQ(copy.Width(), original.Width());
        ASSERT_EQ(copy.Height(), original.Height());
        EXPECT_TRUE(PixelsOf(copy) == PixelsOf(original));
    }
}

// Each of these once reached memory faults or undefined behaviour in the decoder, or gave an
// image without pixels; the last two are larger than any decoder takes.
TEST_F(TextureFiles, DamagedOrOversizedFilesRaiseAndKeepThePixels) {
    // A BMP header of 257 x 0 pixels, 24 bits, uncompressed.
    std::string noRows = "BM";
    noRows += std::string("\x36\0\0\0\0\0\0\0\x36\0\0\0", 12);
    noRows += std::string("\x28\0\0\0\x01\x01\0\0\0\0\0\0\x01\0\x18\0", 16);
    noRows += std::string(24, '\0');
    const std::vector<std::pair<std::string, std::string>> files = {
        {"huffman.jpg", // a Huffman table whose code counts add up to more than 256
         std::string("\xff\xd8\xff\xff\xff\xff\xff\xff\xc4\x1b\xf1\x00\x00\x00\x3b\x10\xf1", 17)},
        {"norows.bmp", noRows},
        {"overflow.pgm", "P5\n99999999999999999999 2\n255\n\x01\x02\x03\x04"},
        {"header.gif", "GIF89a\x02"},
        {"empty.png", ""},
    };
    for (const auto& [name, bytes] : files) {
        test::WriteWhole(folder / name, bytes);
    }
    ASSERT_TRUE(QImage(20000, 1, QImage::Format_Grayscale8)
                    .save(QString::fromStdString((folder / "wide.png").string()), "png"));
    ASSERT_TRUE(QImage(1, 20000, QImage::Format_Grayscale8)
                    .save(QString::fromStdString((folder / "tall.jpg").string()), "jpeg"));

    for (const std::string& name : test::FolderContents(folder.Path())) {
        SCOPED_TRACE(name);
        const std::string path = (folder / name).string();
        TdxBitmap bitmap(2, 1);
        const std::vector<uint8_t> before = {1, 2, 3, 4, 5, 6, 7, 8};
        std::copy(before.begin(), before.end(), bitmap.Bits());
        const uint64_t revision = bitmap.Revision();
        try {
            bitmap.LoadFromFile(path);
            ADD_FAILURE() << "no error";
        } catch (const EdxBitmapError& e) {
            const std::string prefix = "Cannot read the image \"" + path + "\": ";
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
            EXPECT_GT(message.size(), prefix.size()) << "no reason given";
        }
        EXPECT_EQ(bitmap.Width(), 2);
        EXPECT_EQ(bitmap.Height(), 1);
        EXPECT_EQ(PixelsOf(bitmap), before);
        EXPECT_EQ(bitmap.Revision(), revision);
    }
}

} // namespace
} // namespace quorvane
