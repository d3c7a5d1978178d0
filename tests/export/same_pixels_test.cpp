#include "export/icon_fixture.h"
#include "export/icon_writers.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace quorvane::test {
namespace {

// A 256 x 256 picture that holds every premultiplied colour value with every alpha it can go
// with (0 <= colour <= alpha), each channel a different one, so that every rounding of the
// division by alpha is met, the halves included.
std::unique_ptr<TvxBitmap> EveryPremultipliedValue() {
    auto bitmap = std::make_unique<TvxBitmap>(256, 256);
    int alpha = 0, value = 0;
    for (int y = 0; y < 256; ++y) {
        uint8_t* p = bitmap->ScanLine(y);
        for (int x = 0; x < 256; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(value);
            p[1] = static_cast<uint8_t>(alpha - value);
            p[2] = static_cast<uint8_t>(value / 2);
            p[3] = static_cast<uint8_t>(alpha);
            if (++value > alpha) {
                value = 0;
                alpha = (alpha + 1) % 256;
            }
        }
    }
    return bitmap;
}

Bytes Slice(const Bytes& bytes, size_t at, size_t count) {
    EXPECT_LE(at + count, bytes.size());
    if (at + count > bytes.size()) {
        return {};
    }
    return Bytes(bytes.begin() + static_cast<long>(at),
                 bytes.begin() + static_cast<long>(at + count));
}

Bytes ReadPng(const Bytes& png) {
    QImage image;
    if (!image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG")) {
        ADD_FAILURE() << "not a PNG file";
        return {};
    }
    return ReadRgba(image);
}

Bytes ReadPngFile(const std::filesystem::path& path) {
    return ReadPng(ReadBytes(path));
}

// The file in folder whose name ends with suffix.
std::filesystem::path FileEndingWith(const std::filesystem::path& folder,
                                     const std::string& suffix) {
    for (const std::string& name : FolderContents(folder)) {
        if (name.ends_with(suffix)) {
            return folder / name;
        }
    }
    ADD_FAILURE() << "no file ending with " << suffix << " in " << folder;
    return {};
}

Bytes Ic08(const Bytes& file) {
    for (size_t at = 8; at + 8 <= file.size(); at += BigEndian32(&file[at + 4])) {
        if (std::string(&file[at], &file[at + 4]) == "ic08") {
            return Slice(file, at + 8, BigEndian32(&file[at + 4]) - 8);
        }
        if (BigEndian32(&file[at + 4]) < 8) {
            break;
        }
    }
    ADD_FAILURE() << "no ic08 element";
    return {};
}

Bytes IcoPngEntry(const Bytes& file) {
    // The entry whose width byte is 0 is the 256-pixel PNG.
    const size_t count = file.size() >= 6 ? file[4] : 0;
    for (size_t i = 0; i < count && 6 + 16 * (i + 1) <= file.size(); ++i) {
        const uint8_t* entry = &file[6 + 16 * i];
        if (entry[0] == 0) {
            return Slice(file, LittleEndian32(entry + 12), LittleEndian32(entry + 8));
        }
    }
    ADD_FAILURE() << "no 256 entry";
    return {};
}

Bytes RunAndReadPng(const std::string& command, const std::filesystem::path& folder,
                    const std::string& suffix) {
    const ToolResult result = RunTool(command);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const auto png = FileEndingWith(folder, suffix);
    return png.empty() ? Bytes{} : ReadPngFile(png);
}

Bytes ReadWithPillow256(const std::filesystem::path& icon, const std::string& select) {
    const PillowImages pillow = ReadWithPillow(icon, {256}, select);
    EXPECT_EQ(pillow.run.exitCode, 0) << pillow.run.output;
    return pillow.rgba.at(256);
}

// One reader nobody here wrote, and how it gives the 256-pixel image of a file, as straight RGBA
// bytes, rows from the top. Each reads the file given and writes what it needs into folder.
struct Reader {
    std::string extension;
    std::string name;
    std::function<Bytes(const std::filesystem::path& file, const std::filesystem::path& folder)>
        read;
    // Pillow decodes JPEG 2000 tile by tile and takes the components in codestream order (blue,
    // green, red, alpha) without the channel definition that icns2png and opj_decompress apply,
    // so it may show red and blue exchanged.
    bool redAndBlueMayBeExchanged = false;
};

const Reader kReaders[] = {
    {"png", "Qt's PNG reader", [](const auto& file, const auto&) { return ReadPngFile(file); }},
    {"ico", "Qt's PNG reader on the 256 entry",
     [](const auto& file, const auto&) { return ReadPng(IcoPngEntry(ReadBytes(file))); }},
    {"ico", "icotool",
     [](const auto& file, const auto& folder) {
         return RunAndReadPng("icotool -x -w 256 -o " + Quoted(folder) + " " + Quoted(file), folder,
                              "_256x256x32.png");
     }},
    {"ico", "Pillow",
     [](const auto& file, const auto&) {
         return ReadWithPillow256(file, "im.size = (size, size)");
     }},
    {"icns", "opj_decompress on the ic08 element",
     [](const auto& file, const auto& folder) {
         const Bytes jp2 = Ic08(ReadBytes(file));
         WriteBytes(folder / "ic08.jp2", jp2.data(), jp2.size());
         return RunAndReadPng("opj_decompress -i " + Quoted(folder / "ic08.jp2") + " -o " +
                                  Quoted(folder / "ic08.png"),
                              folder, "ic08.png");
     }},
    {"icns", "icns2png",
     [](const auto& file, const auto& folder) {
         return RunAndReadPng("icns2png -x -o " + Quoted(folder) + " " + Quoted(file), folder,
                              "_256x256x32.png");
     }},
    {"icns", "Pillow",
     [](const auto& file, const auto&) {
         return ReadWithPillow256(file, "im.size = (size, size, 1)");
     },
     true},
};

// Every file the program writes, read by every reader at hand, holds the straight colours of the
// bitmap for every premultiplied colour.
TEST(EveryFile, CarriesTheSameStraightPixels) {
    const auto picture = EveryPremultipliedValue();
    const Bytes straight = StraightRgba(*picture);
    Bytes exchanged = straight;
    for (size_t i = 0; i < exchanged.size(); i += 4) {
        std::swap(exchanged[i], exchanged[i + 2]);
    }
    // Each file in a folder of its own, where Pillow leaves what it read.
    std::map<std::string, std::unique_ptr<TempFolder>> folders;
    for (const IconWriter& writer : IconWriters()) {
        auto& folder = folders[writer.extension] = std::make_unique<TempFolder>();
        writer.save(*picture, (*folder / ("icon." + writer.extension)).string());
    }
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.extension + " read by " + reader.name);
        const TempFolder scratch;
        const Bytes read = reader.read(*folders.at(reader.extension) / ("icon." + reader.extension),
                                       scratch.Path());
        if (read.size() != straight.size()) {
            ADD_FAILURE() << read.size() << " bytes read, not " << straight.size();
            continue;
        }
        if (reader.redAndBlueMayBeExchanged && read == exchanged) {
            continue;
        }
        size_t differing = 0;
        for (size_t i = 0; i < read.size(); ++i) {
            differing += read[i] != straight[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << "bytes that differ";
    }
}

} // namespace
} // namespace quorvane::test
