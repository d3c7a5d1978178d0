#pragma once

// What the tests of texture files share: a folder to write files in and run ImageMagick in, the
// pixels of a loaded bitmap, the message a load raises, what the header pass tells of a file,
// files with holes, and what a walk over a file's structure says of some bytes.

#include "platform/dx/bitmap.h"
#include "platform/file_descriptor.h"
#include "platform/image/buffered_file.h"
#include "platform/image/image_file.h"
#include "platform/image/texture_limits.h"
#include "temp_folder.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorvane::test {

// The installed models and their textures, the real image files of the tests.
inline const std::filesystem::path kModelFiles = "/usr/share/assimp/models";

// The path in single quotes, for a shell command.
inline std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// All the pixels of a loaded bitmap, top row first.
inline std::vector<uint8_t> PixelsOf(const TdxBitmap& bitmap) {
    const uint8_t* bits = bitmap.Bits();
    return {bits, bits + size_t(bitmap.Width()) * size_t(bitmap.Height()) * 4};
}

// The bytes of the image Qt's reader makes of the file, which it holds beside the texture while the
// image is converted to four bytes a pixel: none for an image it makes at four bytes a pixel,
// which is converted in place. -1 when it reads none.
inline int64_t QtImageBesideTexture(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(false);
    QImage image;
    if (!reader.read(&image)) {
        return -1;
    }
    return image.depth() == 32 ? 0 : image.sizeInBytes();
}

class ImageFileTest : public testing::Test {
protected:
    // Writes the bytes into a file of the folder; returns its path.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder / name;
        WriteWhole(path, bytes);
        return path.string();
    }

    // Runs a shell command in the folder.
    void Shell(const std::string& command) {
        ASSERT_EQ(std::system(("cd " + Quoted(folder.Path()) + " && " + command).c_str()), 0)
            << command;
    }

    // The message LoadFromFile raises for the file, loaded within mostBytes with the header read
    // of it, or "" when it loads.
    static std::string LoadError(const std::string& path, TdxBitmap& bitmap,
                                 int64_t mostBytes = kAnyDecodeCost,
                                 const ImageFileHeader* header = nullptr) {
        try {
            bitmap.LoadFromFile(path, mostBytes, header);
        } catch (const EdxBitmapError& e) {
            return e.what();
        }
        return "";
    }

    // The message LoadFromFile raises for a file it refuses for the reason.
    static std::string Refused(const std::string& path, const std::string& reason) {
        return "Cannot read the image \"" + path + "\": " + reason;
    }

    // What ReadImageFileHeader tells of the file at path.
    static ImageFileHeader HeaderOf(const std::string& path) {
        const FileDescriptor fd(OpenImageFile(path));
        return ReadImageFileHeader(fd.Get());
    }

    // A file of the bytes followed by a hole, up to size bytes; returns its path.
    std::string WriteWithHole(const std::string& name, const std::string& bytes, int64_t size) {
        const std::string path = Write(name, bytes);
        EXPECT_EQ(::truncate(path.c_str(), size), 0);
        return path;
    }

    // Whether the file system keeps the hole of probe, a file of a byte and a hole up to a MiB:
    // whether it takes fewer blocks than a MiB.
    static bool KeepsHoles(const std::string& probe) {
        struct stat info {};
        return ::stat(probe.c_str(), &info) == 0 && info.st_blocks * 512 < int64_t{1} << 20;
    }

    // Whether the folder's file system keeps holes, by a probe written with a hole.
    bool KeepsHoles() { return KeepsHoles(WriteWithHole("probe", "x", int64_t{1} << 20)); }

    // What walk (a function of a BufferedFile) says of the bytes, written into a file of the
    // given name.
    template <class Walk>
    auto WalkOver(const std::string& name, const std::string& bytes, Walk walk) {
        const FileDescriptor fd(::open(Write(name, bytes).c_str(), O_RDONLY | O_CLOEXEC));
        EXPECT_TRUE(fd.IsOpen());
        BufferedFile file(fd.Get(), static_cast<int64_t>(bytes.size()));
        return walk(file);
    }

    const TempFolder folder;
};

} // namespace quorvane::test
