// TGA files read by TdxBitmap::LoadFromFile, beside stb_image decoding the same bytes: the
// uncompressed layouts read straight into the pixels and the others, which stb_image decodes,
// give the same pixels; a header asking for more pixels than its file can carry, or for more
// than the texture limits, is refused.
#include "platform/dx/bitmap.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quorvane {
namespace {

struct TgaSpec {
    std::string name;
    int imageType;    // 1 colour-mapped, 2 colour, 3 grey; +8 run-length encoded
    int bitsPerPixel; // of the pixels (indices for a colour-mapped image)
    int width;
    int height;
    bool topDown = false;
    int idLength = 0;
    size_t keep = SIZE_MAX; // bytes of the file kept; fewer cut it short
};

void Put16(std::vector<uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}
int LoadU16(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8;
}

// The four bytes of pixel index (counted from the top row) of a loaded bitmap.
std::vector<uint8_t> PixelAt(const TdxBitmap& bitmap, size_t index) {
    const uint8_t* bits = bitmap.Bits() + index * 4;
    return {bits, bits + 4};
}

// A TGA file whose pixel bytes run through a pattern, so that every channel and row differ.
std::vector<uint8_t> MakeTga(const TgaSpec& spec) {
    const bool mapped = spec.imageType % 8 == 1;
    const int mapEntries = 4;
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(spec.idLength),
                                  static_cast<uint8_t>(mapped ? 1 : 0),
                                  static_cast<uint8_t>(spec.imageType)};
    Put16(bytes, 0);
    Put16(bytes, mapped ? mapEntries : 0);
    bytes.push_back(mapped ? 24 : 0);
    Put16(bytes, 0);
    Put16(bytes, 0);
    Put16(bytes, spec.width);
    Put16(bytes, spec.height);
    bytes.push_back(static_cast<uint8_t>(spec.bitsPerPixel));
    bytes.push_back(spec.topDown ? 0x20 : 0);
    for (int i = 0; i < spec.idLength; ++i) {
        bytes.push_back(static_cast<uint8_t>(0xA0 + i));
    }
    if (mapped) {
        for (int i = 0; i < mapEntries * 3; ++i) {
            bytes.push_back(static_cast<uint8_t>(20 * i + 3));
        }
    }
    const int pixelBytes = (spec.bitsPerPixel + 7) / 8;
    uint8_t next = 11;
    for (int i = 0; i < spec.width * spec.height; ++i) {
        if (spec.imageType >= 8) {
            bytes.push_back(0); // a raw packet of one pixel
        }
        for (int c = 0; c < pixelBytes; ++c, next = static_cast<uint8_t>(next + 37)) {
            bytes.push_back(mapped ? next % mapEntries : next);
        }
    }
    bytes.resize(std::min(bytes.size(), spec.keep));
    return bytes;
}

// Just the 18 bytes of a header: image type, bits a pixel, width and height.
std::vector<uint8_t> Header(int imageType, int bitsPerPixel, int width, int height) {
    std::vector<uint8_t> bytes = {0, 0, static_cast<uint8_t>(imageType), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(bytes, width);
    Put16(bytes, height);
    bytes.push_back(static_cast<uint8_t>(bitsPerPixel));
    bytes.push_back(0x20); // top row first
    return bytes;
}

// A file of a run-length encoded grey image at its densest: every packet repeats one pixel 128
// times, two bytes for 128 pixels.
std::vector<uint8_t> DensestRunLength(int width, int height, uint8_t grey) {
    std::vector<uint8_t> bytes = Header(11, 8, width, height);
    for (int i = 0; i < width * height / 128; ++i) {
        bytes.push_back(0xFF);
        bytes.push_back(grey);
    }
    return bytes;
}

// What a file is made of: its bytes, then zeros up to its size (a sparse file).
struct TgaFile {
    std::vector<uint8_t> bytes;
    off_t size = 0; // 0: as long as its bytes
};

// What stb_image makes of the bytes, as RGBA; a file cut short reads as if it went on in zeros.
struct Reference {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};
Reference Decode(std::vector<uint8_t> bytes, const TgaSpec& spec) {
    if (spec.keep != SIZE_MAX) {
        bytes.resize(MakeTga({spec.name, spec.imageType, spec.bitsPerPixel, spec.width, spec.height,
                              spec.topDown, spec.idLength})
                         .size());
    }
    Reference reference;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                            &reference.width, &reference.height, &channels, 4);
    if (pixels) {
        reference.pixels.assign(pixels, pixels + size_t(reference.width) * reference.height * 4);
        stbi_image_free(pixels);
    }
    return reference;
}

class TgaFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temporary.isValid()); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (std::filesystem::path(temporary.path().toStdString()) / name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    QTemporaryDir temporary{QDir::tempPath() + "/quorvane-dx-tga-XXXXXX"};
};

// A file holds at most 128 pixels a byte (a run-length packet's most): a header that asks for
// more is refused before anything is allocated, however the pixels are stored, and so is one
// beyond the texture limits of 16384 pixels a side and 128 MiB. Real files, whole or cut short,
// load, the missing pixels zero.
TEST_F(TgaFiles, TheFileSizeBoundsThePixelsAHeaderMayAskFor) {
    std::vector<uint8_t> densest = DensestRunLength(256, 64, 0x10);
    std::vector<uint8_t> densestHalf(densest.begin(), densest.begin() + 18 + 128);
    std::vector<uint8_t> runLengthBomb = Header(10, 8, 16384, 16384);
    runLengthBomb.insert(runLengthBomb.end(), {0xFF, 0x10});
    std::vector<uint8_t> foundByFuzzing = Header(10, 8, 4863, 832);
    foundByFuzzing.insert(foundByFuzzing.end(), {0xFF, 0x10});
    const std::vector<uint8_t> realImage = MakeTga({"", 2, 24, 64, 64});
    const std::vector<uint8_t> realTwoThirds(realImage.begin(),
                                             realImage.begin() + 18 + 64 * 64 * 3 * 2 / 3);
    struct Case {
        std::string name;
        TgaFile file;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"header alone asking for 16384 x 16384", {Header(2, 24, 16384, 16384)}, false},
        {"run-length packet asking for 16384 x 16384", {runLengthBomb}, false},
        {"run-length packet asking for 4863 x 832", {foundByFuzzing}, false},
        {"header alone asking for 128 pixels a byte", {Header(2, 24, 48, 48)}, true},
        {"header alone asking for one pixel more", {Header(2, 24, 461, 5)}, false},
        {"run-length at its densest", {densest}, true},
        {"run-length at its densest, cut short by half", {densestHalf}, true},
        {"uncompressed, cut short by a third", {realTwoThirds}, true},
        {"16385 pixels wide", {Header(2, 24, 16385, 1), 18 + 16385 * 3}, false},
        {"16384 pixels wide", {Header(2, 24, 16384, 1), 18 + 16384 * 3}, true},
        {"128 MiB of pixels", {Header(3, 8, 8192, 4096), 18 + 8192 * 4096}, true},
        {"128 MiB and one row", {Header(3, 8, 8192, 4097), 18 + 8192 * 4097}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("image.tga", c.file.bytes);
        if (c.file.size > 0) {
            ASSERT_EQ(::truncate(path.c_str(), c.file.size), 0);
        }
        const int width = LoadU16(c.file.bytes, 12);
        const int height = LoadU16(c.file.bytes, 14);
        TdxBitmap bitmap(1, 1);
        if (c.loads) {
            bitmap.LoadFromFile(path);
            EXPECT_EQ(bitmap.Width(), width);
            EXPECT_EQ(bitmap.Height(), height);
        } else {
            EXPECT_THROW(bitmap.LoadFromFile(path), EdxBitmapError);
            EXPECT_EQ(bitmap.Width(), 1);
        }
    }

    // The pixels of the densest run-length file: grey where the packets are, zero after them.
    TdxBitmap whole;
    whole.LoadFromFile(Write("whole.tga", densest));
    TdxBitmap half;
    half.LoadFromFile(Write("half.tga", densestHalf));
    const std::vector<uint8_t> grey = {0x10, 0x10, 0x10, 0xFF};
    const std::vector<uint8_t> zero = {0, 0, 0, 0xFF};
    for (const size_t pixel : {size_t{0}, size_t{256 * 64 - 1}}) {
        EXPECT_EQ(PixelAt(whole, pixel), grey) << pixel;
    }
    EXPECT_EQ(PixelAt(half, 256 * 32 - 1), grey);
    EXPECT_EQ(PixelAt(half, 256 * 32), zero);
}

TEST_F(TgaFiles, LoadAsStbImageDecodesThem) {
    const std::vector<TgaSpec> cases = {
        {"24-bit, bottom row first", 2, 24, 3, 2},
        {"24-bit, top row first, with an identifier", 2, 24, 3, 2, true, 5},
        {"24-bit, one pixel", 2, 24, 1, 1},
        {"32-bit", 2, 32, 2, 3},
        {"32-bit, top row first", 2, 32, 2, 3, true},
        {"grey", 3, 8, 5, 2},
        {"grey and alpha", 3, 16, 2, 2},
        {"colour type with 8 bits", 2, 8, 2, 2},
        {"grey type with 24 bits", 3, 24, 2, 2},
        {"more rows than one read takes", 2, 24, 2, 1500},
        {"cut inside a row", 2, 24, 4, 4, false, 0, 18 + 3 * 4 * 2 + 5},
        {"cut after the header", 2, 32, 2, 2, false, 0, 18},
        {"cut in the second thousand rows", 2, 24, 1, 1500, true, 0, 18 + 3 * 1200 + 1},
        {"run-length encoded", 10, 24, 3, 2},
        {"16-bit colour", 2, 16, 3, 2},
        {"colour-mapped", 1, 8, 3, 2},
    };
    for (const TgaSpec& spec : cases) {
        SCOPED_TRACE(spec.name);
        const std::vector<uint8_t> bytes = MakeTga(spec);
        const Reference reference = Decode(bytes, spec);
        ASSERT_FALSE(reference.pixels.empty()) << stbi_failure_reason();

        TdxBitmap bitmap;
        bitmap.LoadFromFile(Write("image.tga", bytes));
        ASSERT_EQ(bitmap.Width(), reference.width);
        ASSERT_EQ(bitmap.Height(), reference.height);
        const uint8_t* bits = std::as_const(bitmap).Bits();
        EXPECT_EQ(std::vector<uint8_t>(bits, bits + reference.pixels.size()), reference.pixels);
    }
}

// Bytes a file does not have are zero, never whatever the memory held: opaque black for 24 bits.
TEST_F(TgaFiles, PixelsPastTheEndOfTheFileAreZero) {
    TdxBitmap bitmap;
    bitmap.LoadFromFile(Write("short.tga", MakeTga({"", 2, 24, 2, 2, true, 0, 18 + 3 * 3})));
    const uint8_t* bits = std::as_const(bitmap).Bits();
    EXPECT_EQ(std::vector<uint8_t>(bits + 12, bits + 16), (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_NE(std::vector<uint8_t>(bits + 8, bits + 12), (std::vector<uint8_t>{0, 0, 0, 255}));
}

// Read from a pipe, an image file gives the pixels of the same bytes in a regular file: bytes the
// stream ends before count as zero.
TEST_F(TgaFiles, APipeGivesThePixelsOfTheSameFile) {
    QImage picture(3, 2, QImage::Format_RGBA8888);
    picture.fill(QColor(10, 20, 30, 40));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "png"));
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"24-bit", MakeTga({"", 2, 24, 4, 3})},
        {"cut inside a row", MakeTga({"", 2, 24, 4, 4, false, 0, 18 + 3 * 4 * 2 + 5})},
        {"cut after the header, top row first", MakeTga({"", 2, 32, 2, 2, true, 0, 18})},
        {"run-length encoded, cut short", MakeTga({"", 10, 24, 3, 2, false, 0, 18 + 4 * 4})},
        {"a PNG file", std::vector<uint8_t>(png.begin(), png.end())},
    };
    const std::string pipe = temporary.filePath("pipe.tga").toStdString();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TdxBitmap fromFile;
        fromFile.LoadFromFile(Write("image.tga", bytes));

        std::thread writer([&] {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
                ::close(fd);
            }
        });
        TdxBitmap fromPipe;
        EXPECT_NO_THROW(fromPipe.LoadFromFile(pipe));
        // Lets the writer go should the load have failed before opening the pipe.
        const int release = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer.join();
        ::close(release);

        ASSERT_EQ(fromPipe.Width(), fromFile.Width());
        ASSERT_EQ(fromPipe.Height(), fromFile.Height());
        const uint8_t* file = std::as_const(fromFile).Bits();
        const uint8_t* piped = std::as_const(fromPipe).Bits();
        const size_t size = size_t(fromFile.Width()) * fromFile.Height() * 4;
        EXPECT_EQ(std::vector<uint8_t>(piped, piped + size),
                  std::vector<uint8_t>(file, file + size));
    }
}

TEST_F(TgaFiles, HeadersStbImageRefusesStayErrors) {
    const std::vector<TgaSpec> cases = {
        {"wider than the decoder takes", 2, 24, 20000, 1, false, 0, 18},
        {"no pixels across", 2, 24, 0, 4},
        {"an unknown depth", 2, 20, 2, 2},
    };
    for (const TgaSpec& spec : cases) {
        SCOPED_TRACE(spec.name);
        const std::string path = Write("refused.tga", MakeTga(spec));
        TdxBitmap bitmap(1, 1);
        try {
            bitmap.LoadFromFile(path);
            FAIL() << "no error";
        } catch (const EdxBitmapError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Cannot read the image \"" + path + "\": ", 0),
                      0u)
                << e.what();
        }
        EXPECT_EQ(bitmap.Width(), 1);
    }
}

} // namespace
} // namespace quorvane
