// Texture files read by TdxBitmap::LoadFromFile: real JPEG, PNG, BMP, GIF, TIFF and WebP images
// give the pixels Pillow reads from them, and the decoder follows the file's content and not its
// name. Every file that cannot be read, whatever its format (TGA, PSD, Radiance HDR, Softimage
// PIC and MNG among them), or that is missing, is an error
// that leaves the bitmap as it was; so is a FIFO, refused at once whatever another process does
// with it.
#include "platform/dx/bitmap.h"
#include "platform/image/costly_images.h"
#include "platform/image/icon_files.h"
#include "platform/image/image_file.h"
#include "platform/image/image_file_fixture.h"
#include "platform/image/qt_pixels.h"
#include "platform/image/tga_file.h"

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

using test::kModelFiles;
using test::PixelsOf;
using test::QtWritten;
using test::Quoted;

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

class TextureFiles : public test::ImageFileTest {};

// Both Qt and Pillow decode JPEG with libjpeg-turbo's accurate integer transform and smooth
// upsampling, so even the JPEG pixels agree exactly; both decode WebP with libwebp, so the
// WebP pixels agree exactly too. The GIF, TIFF and WebP files are made here from real textures,
// as none ships with the models; one GIF has a transparent colour; the WebP files are lossy, one
// with alpha stored as it is and one with alpha compressed (ImageMagick's default), lossless, and
// animated (of which the first frame is read).
TEST_F(TextureFiles, RealImagesGiveThePixelsPillowReads) {
    const std::string arrow = Quoted(kModelFiles / "glTF2/textureTransform/Arrow.png");
    const std::string faerie = Quoted(kModelFiles / "MD2/faerie2.bmp");
    Shell("convert " + faerie + " faerie2.gif");
    Shell("convert " + arrow + " -transparent black arrow.gif");
    Shell("convert " + faerie + " faerie2.tif");
    Shell("convert " + arrow + " -compress zip arrow.tif");
    Shell("convert " + faerie + " faerie2.webp");
    Shell("convert " + arrow + " arrow.webp");
    Shell("convert " + Quoted(kModelFiles / "IRRMesh/1.png") +
          " -define webp:alpha-compression=0 alpha.webp");
    Shell("convert " + Quoted(kModelFiles / "IRRMesh/1.png") + " compressed-alpha.webp");
    Shell("convert " + faerie + " -define webp:lossless=true lossless.webp");
    Shell("convert " + faerie + " \\( " + faerie + " -negate \\) animated.webp");
    struct Case {
        fs::path file;
        int width;
        int height;
    };
    const std::vector<Case> cases = {
        {kModelFiles / "3DS/CWALL02.jpg", 800, 446},      // baseline, 4:2:0
        {kModelFiles / "3DS/IMAGE1.jpg", 400, 300},       // baseline
        {kModelFiles / "OBJ/engineflare1.jpg", 128, 128}, // progressive
        {kModelFiles / "3DS/test.png", 512, 512},         // RGB
        {kModelFiles / "IRRMesh/1.png", 512, 512},        // RGBA
        {kModelFiles / "SIB/This Way Up.png", 256, 256},  // grey
        {kModelFiles / "MD2/faerie2.bmp", 220, 193},      // 8-bit palette
        {kModelFiles / "LWO/LWO2/white.bmp", 1, 1},       // 24-bit
        {folder / "faerie2.gif", 220, 193},               // opaque
        {folder / "arrow.gif", 128, 128},                 // with a transparent colour
        {folder / "faerie2.tif", 220, 193},               // uncompressed
        {folder / "arrow.tif", 128, 128},                 // deflated, with alpha
        {folder / "faerie2.webp", 220, 193},              // opaque
        {folder / "arrow.webp", 128, 128},                // opaque
        {folder / "alpha.webp", 512, 512},                // with alpha, stored as it is
        {folder / "compressed-alpha.webp", 512, 512},     // with alpha, compressed
        {folder / "lossless.webp", 220, 193},             // lossless
        {folder / "animated.webp", 220, 193},             // two frames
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
        {kModelFiles / "3DS/IMAGE1.jpg", "image1.png"},
        {kModelFiles / "3DS/test.png", "test.jpg"},
        {kModelFiles / "MD2/faerie2.bmp", "faerie2.tga"},
        {kModelFiles / "X/top.tga", "top.bmp"},
        {kModelFiles / "3DS/CWALL02.jpg", "cwall02.tga"},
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

// Every file LoadFromFile cannot read raises EdxBitmapError naming it, with the reason after the
// name, and leaves the bitmap as it was: size, pixels and revision. Some of these once reached
// memory faults or undefined behaviour in a decoder, or gave an image without pixels; others are
// beyond the texture limits whatever the format (the grey PNG is within what Qt's reader takes,
// but not at four bytes a pixel), or in formats no reader here takes, though some models'
// textures come in them.
TEST_F(TextureFiles, WhatCannotBeReadRaisesNamingTheFileAndKeepsThePixels) {
    // A BMP header of 257 x 0 pixels, 24 bits, uncompressed.
    std::string noRows = "BM";
    noRows += std::string("\x36\0\0\0\0\0\0\0\x36\0\0\0", 12);
    noRows += std::string("\x28\0\0\0\x01\x01\0\0\0\0\0\0\x01\0\x18\0", 16);
    noRows += std::string(24, '\0');
    // A Softimage PIC file: a header and one uncompressed row of two pixels.
    std::string pic("\x53\x80\xF6\x34\x40\x40\x00\x00", 8); // magic and version 3.0
    pic += std::string(80, '\0');                           // comment
    pic += "PICT";
    pic += std::string("\x00\x02\x00\x01\x3F\x80\x00\x00\x00\x03\x00\x00", 12);
    pic += std::string("\x00\x08\x00\xE0", 4); // one packet: 8 bits, uncompressed, RGB
    pic += std::string("\x10\x20\x30\x40\x50\x60", 6);
    const auto text = [](const std::vector<uint8_t>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    };
    std::vector<uint8_t> unknownDepth = test::TgaHeaderBytes(2, 20, 2, 2);
    unknownDepth.resize(unknownDepth.size() + 2 * 2 * 3, 0x5A);
    const std::vector<std::pair<std::string, std::string>> written = {
        {"not-an-image.png", "not an image"},
        {"empty.png", ""},
        {"huffman.jpg", // a Huffman table whose code counts add up to more than 256
         std::string("\xff\xd8\xff\xff\xff\xff\xff\xff\xc4\x1b\xf1\x00\x00\x00\x3b\x10\xf1", 17)},
        {"norows.bmp", noRows},
        {"overflow.pgm", "P5\n99999999999999999999 2\n255\n\x01\x02\x03\x04"},
        {"header.gif", "GIF89a\x02"},
        {"faerie2.pic", pic},
        {"20000-pixels-in-18-bytes.tga", text(test::TgaHeaderBytes(2, 24, 20000, 1))},
        {"no-pixels-across.tga", text(test::TgaHeaderBytes(2, 24, 0, 4))},
        {"unknown-depth.tga", text(unknownDepth)},
    };
    for (const auto& [name, bytes] : written) {
        test::WriteWhole(folder / name, bytes);
    }
    ASSERT_TRUE(QImage(20000, 1, QImage::Format_Grayscale8)
                    .save(QString::fromStdString((folder / "wide.png").string()), "png"));
    ASSERT_TRUE(QImage(1, 20000, QImage::Format_Grayscale8)
                    .save(QString::fromStdString((folder / "tall.jpg").string()), "jpeg"));
    QImage grey(8192, 4097, QImage::Format_Grayscale8);
    grey.fill(0);
    ASSERT_TRUE(grey.save(QString::fromStdString((folder / "grey.png").string()), "png"));
    ASSERT_TRUE(QImage(16385, 1, QImage::Format_RGB32)
                    .save(QString::fromStdString((folder / "wide.tif").string()), "tiff"));
    const std::string faerie = Quoted(kModelFiles / "MD2/faerie2.bmp");
    Shell("convert " + faerie + " faerie2.psd");
    Shell("convert " + faerie + " faerie2.hdr");
    Shell("convert " + faerie + " faerie2.mng");
    fs::create_directory(folder / "folder.png");

    struct Case {
        std::string path;
        std::string message; // the whole message, or its start when a reason follows
        bool reasonFollows;
    };
    std::vector<Case> cases;
    for (const std::string& name : test::FolderContents(folder.Path())) {
        const std::string path = (folder / name).string();
        cases.push_back({path, "Cannot read the image \"" + path + "\": ", true});
    }
    const std::string missing = (folder / "missing.png").string();
    cases.push_back({missing, "Unable to open file \"" + missing + "\"", false});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TdxBitmap bitmap(2, 1);
        const std::vector<uint8_t> before = {1, 2, 3, 4, 5, 6, 7, 8};
        std::copy(before.begin(), before.end(), bitmap.Bits());
        const uint64_t revision = bitmap.Revision();
        try {
            bitmap.LoadFromFile(c.path);
            ADD_FAILURE() << "no error";
        } catch (const EdxBitmapError& e) {
            const std::string message = e.what();
            if (c.reasonFollows) {
                EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
                EXPECT_GT(message.size(), c.message.size()) << "no reason given";
            } else {
                EXPECT_EQ(message, c.message);
            }
        }
        EXPECT_EQ(bitmap.Width(), 2);
        EXPECT_EQ(bitmap.Height(), 1);
        EXPECT_EQ(PixelsOf(bitmap), before);
        EXPECT_EQ(bitmap.Revision(), revision);
    }
}

// The other formats of Qt's image plugins, and PNM in every form, known by their content alone.
// (ImageMagick writes no ICNS file; the icon file tests read real ones.)
TEST_F(TextureFiles, TheFormatsOfQtsOtherReadersAreRead) {
    const std::string faerie = Quoted(kModelFiles / "MD2/faerie2.bmp");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"ico", ""},
        {"wbmp", ""},
        {"xbm", ""},
        {"xpm", ""},
        {"pbm", "-compress none"},
        {"pgm", "-compress none"},
        {"ppm", "-compress none"},
        {"pbm", ""},
    };
    for (const auto& [format, options] : files) {
        SCOPED_TRACE(format + " " + options);
        Shell("convert " + faerie + " " + options + " image." + format + " && mv image." + format +
              " image");
        TdxBitmap bitmap;
        bitmap.LoadFromFile((folder / "image").string());
        EXPECT_EQ(bitmap.Width(), 220);
        EXPECT_EQ(bitmap.Height(), 193);
    }
}

// A FIFO where an image file was expected (swapped in by another process, say) is refused at once:
// opening it waits for no writer, and reading it would wait for one that writes nothing. Should
// the load wait after all, the test opens the FIFO's other end to let it go, and fails.
TEST_F(TextureFiles, AFifoIsRefusedAtOnceWhetherOrNotAWriterHoldsIt) {
    const fs::path fifo = folder / "map.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const bool writer : {false, true}) {
        SCOPED_TRACE(writer ? "a writer that writes nothing" : "no writer");
        // A writer needs a reader to open without waiting: this one, kept for the writer's time.
        const int reader = writer ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        const int held = writer ? ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        ASSERT_EQ(held >= 0, writer);
        std::future<std::string> load = std::async(std::launch::async, [&] {
            try {
                TdxBitmap bitmap;
                bitmap.LoadFromFile(fifo.string());
            } catch (const EdxBitmapError& e) {
                return std::string(e.what());
            }
            return std::string("loaded");
        });
        if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the load waits for the FIFO";
            // Writes and closes an end, which ends any read or open waiting on the other.
            const int release = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
            EXPECT_EQ(::write(release, "x", 1), 1);
            ::close(release);
        }
        EXPECT_EQ(load.get(),
                  "Cannot read the image \"" + fifo.string() + "\": not a regular file");
        for (const int fd : {held, reader}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
}

// The decode of a file takes up what the header pass found of it, as long as the file is the one
// whose header was read, unchanged; a file replaced or rewritten since is read and walked anew.
// Either way the decode is held to the cost its header told (mostBytes): a file that has grown
// since, or a reader that makes a larger image than its header said (an icon file's PNG larger
// than its directory gives, which Qt's reader decodes as it is), is refused.
TEST_F(TextureFiles, TheDecodeIsHeldToWhatItsHeaderTook) {
    const std::string small = QtWritten(8, 8, "png", qRgb(10, 20, 30));
    const auto replace = [&](const std::string& bytes) {
        return [&, bytes](const std::string& path) {
            test::WriteWhole(folder / "new", bytes);
            fs::rename(folder / "new", path);
        };
    };
    const auto rewrite = [](const std::string& bytes) {
        return [bytes](const std::string& path) { test::WriteWhole(path, bytes); };
    };
    struct Case {
        std::string name;
        std::string bytes;
        std::function<void(const std::string&)> change;
        int width; // 0: too large
    };
    const std::vector<Case> cases = {
        {"unchanged", small, [](const std::string&) {}, 8},
        {"replaced by a larger image", small, replace(QtWritten(64, 64, "png", 0)), 0},
        {"rewritten with a larger image", small, rewrite(QtWritten(64, 64, "png", 0)), 0},
        {"replaced by a BMP image of its size", small, replace(QtWritten(8, 8, "bmp", 0)), 8},
        {"rewritten with a BMP image of its size", small, rewrite(QtWritten(8, 8, "bmp", 0)), 8},
        {"an icon of 256 x 256 its directory says is 16 x 16, counted at its own size",
         test::IcoFile({{16, 16, test::GreyPng(256, 256)}}), [](const std::string&) {}, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("map", c.bytes);
        const ImageFileHeader header = HeaderOf(path);
        ASSERT_EQ(header.failure, "");
        ASSERT_GT(header.costBytes, 0);
        c.change(path);
        TdxBitmap bitmap;
        const std::string error = LoadError(path, bitmap, header.costBytes, &header);
        EXPECT_EQ(error, c.width > 0 ? "" : Refused(path, "too large"));
        EXPECT_EQ(bitmap.Width(), c.width);
    }
}

} // namespace
} // namespace quorvane
