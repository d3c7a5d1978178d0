#include "export/icon_fixture.h"
#include "export/icon_writers.h"

#include <QImage>
#include <gtest/gtest.h>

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

// The 256-pixel image of each kind of file, as straight RGBA bytes read by readers nobody here
// wrote: Qt's PNG reader for the PNG file and the .ico entry, opj_decompress for the ic08 JP2.
Bytes Read256(const std::string& extension, const std::filesystem::path& path,
              const TempFolder& folder) {
    const Bytes file = ReadBytes(path);
    if (extension == "png") {
        return ReadRgba(QImage::fromData(file.data(), static_cast<int>(file.size())));
    }
    if (extension == "ico") {
        // The entry whose width byte is 0 is the 256-pixel PNG.
        const size_t count = file.size() >= 6 ? file[4] : 0;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* entry = &file[6 + 16 * i];
            if (entry[0] == 0) {
                const Bytes png =
                    Slice(file, LittleEndian32(entry + 12), LittleEndian32(entry + 8));
                return ReadRgba(QImage::fromData(png.data(), static_cast<int>(png.size())));
            }
        }
        ADD_FAILURE() << "no 256 entry";
        return {};
    }
    for (size_t at = 8; at + 8 <= file.size(); at += BigEndian32(&file[at + 4])) {
        if (std::string(&file[at], &file[at + 4]) == "ic08") {
            const Bytes jp2 = Slice(file, at + 8, BigEndian32(&file[at + 4]) - 8);
            WriteBytes(folder / "ic08.jp2", jp2.data(), jp2.size());
            const auto result = RunTool("opj_decompress -i " + Quoted(folder / "ic08.jp2") +
                                        " -o " + Quoted(folder / "ic08.png"));
            EXPECT_EQ(result.exitCode, 0) << result.output;
            return ReadRgba(QImage(QString::fromStdString((folder / "ic08.png").string())));
        }
        if (BigEndian32(&file[at + 4]) < 8) {
            break;
        }
    }
    ADD_FAILURE() << "no ic08 element";
    return {};
}

TEST(EveryFile, CarriesTheSameStraightPixels) {
    TempFolder folder;
    const auto picture = EveryPremultipliedValue();
    const Bytes straight = StraightRgba(*picture);
    for (const IconWriter& writer : IconWriters()) {
        const auto path = folder / ("icon." + writer.extension);
        writer.save(*picture, path.string());
        const Bytes read = Read256(writer.extension, path, folder);
        ASSERT_EQ(read.size(), straight.size()) << writer.extension;
        size_t differing = 0;
        for (size_t i = 0; i < read.size(); ++i) {
            differing += read[i] != straight[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << writer.extension << ": bytes that differ";
    }
}

} // namespace
} // namespace quorvane::test
