// TGA files read by TdxBitmap::LoadFromFile, beside stb_image decoding the same bytes: the
// uncompressed layouts read straight into the pixels and the others, which stb_image decodes,
// give the same pixels.
#include "platform/dx/bitmap.h"

#include <QDir>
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

// Read from a pipe, a TGA file is decoded as it streams in, never from a whole copy, and gives
// the pixels of the same bytes in a regular file: bytes the stream ends before count as zero.
TEST_F(TgaFiles, APipeGivesThePixelsOfTheSameFile) {
    const std::vector<TgaSpec> cases = {
        {"24-bit", 2, 24, 4, 3},
        {"cut inside a row", 2, 24, 4, 4, false, 0, 18 + 3 * 4 * 2 + 5},
        {"cut after the header, top row first", 2, 32, 2, 2, true, 0, 18},
        {"run-length encoded, cut short", 10, 24, 3, 2, false, 0, 18 + 4 * 4},
    };
    const std::string pipe = temporary.filePath("pipe.tga").toStdString();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const TgaSpec& spec : cases) {
        SCOPED_TRACE(spec.name);
        const std::vector<uint8_t> bytes = MakeTga(spec);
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
