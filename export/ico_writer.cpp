#include "export/ico_writer.h"

#include "export/shared/sized_bitmap.h"
#include "platform/byte_order.h"
#include "platform/color.h"
#include "platform/streams.h"
#include "platform/vx/bitmap.h"
#include "platform/vx/straight_color.h"

#include <cstring>
#include <vector>

namespace quorvane {

namespace {

// The PNG writer's quality for the 256-pixel entry: 60 is zlib's level 3. On rendered icons it
// encodes about a quarter faster than the heavier levels, for a PNG of about the same size.
constexpr int kPngQuality = 60;

constexpr uint32_t kIconDirSize = 6;
constexpr uint32_t kEntrySize = 16;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr int kPngSize = 256;

void WriteLE16(TStream& stream, uint16_t value) {
    const uint16_t le = HostToLE16(value);
    uint8_t bytes[2];
    std::memcpy(bytes, &le, 2);
    stream.WriteBuffer(bytes, 2);
}

void WriteLE32(TStream& stream, uint32_t value) {
    const uint32_t le = HostToLE32(value);
    uint8_t bytes[4];
    std::memcpy(bytes, &le, 4);
    stream.WriteBuffer(bytes, 4);
}

void WriteByte(TStream& stream, uint8_t value) {
    stream.WriteBuffer(&value, 1);
}

uint32_t ColorBytes(uint32_t size) {
    return 4 * size * size;
}

// The AND mask: one bit per pixel, rows padded to 32 bits.
uint32_t MaskStride(uint32_t size) {
    return (size + 31) / 32 * 4;
}

uint32_t DibBytes(uint32_t size) {
    return kInfoHeaderSize + ColorBytes(size) + MaskStride(size) * size;
}

struct Entry {
    int size;
    const TvxBitmap* bitmap;
};

void WriteDirectoryEntry(TStream& stream, int size, uint32_t bytes, uint32_t offset) {
    const auto side = static_cast<uint8_t>(size >= 256 ? 0 : size);
    WriteByte(stream, side);
    WriteByte(stream, side);
    WriteByte(stream, 0); // colour count
    WriteByte(stream, 0); // reserved
    WriteLE16(stream, 1); // planes
    WriteLE16(stream, 32);
    WriteLE32(stream, bytes);
    WriteLE32(stream, offset);
}

// Writes count premultiplied pixels (bytes red, green, blue, alpha) with one stream write as
// straight pixels in the bytes blue, green, red, alpha.
void WriteBgraRow(TStream& stream, const uint8_t* row, int count) {
    std::vector<uint8_t> out(static_cast<size_t>(count) * 4);
    for (int x = 0; x < count; ++x, row += 4) {
        const uint8_t a = row[3];
        const uint32_t rgba = StraightColor(row[0], a) | StraightColor(row[1], a) << 8 |
                              StraightColor(row[2], a) << 16 | static_cast<uint32_t>(a) << 24;
        const uint32_t le = HostToLE32(SwapColorRB(rgba));
        std::memcpy(out.data() + 4 * x, &le, 4);
    }
    stream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

void WriteDib(TStream& stream, const TvxBitmap& source, int size) {
    const SizedBitmap bitmap(source, size);
    const auto side = static_cast<uint32_t>(size);
    WriteLE32(stream, kInfoHeaderSize);
    WriteLE32(stream, side);
    WriteLE32(stream, 2 * side); // colour rows, then the AND mask
    WriteLE16(stream, 1);
    WriteLE16(stream, 32);
    WriteLE32(stream, 0); // uncompressed
    WriteLE32(stream, ColorBytes(side));
    WriteLE32(stream, 0);
    WriteLE32(stream, 0);
    WriteLE32(stream, 0);
    WriteLE32(stream, 0);

    const TvxBitmap& image = bitmap.Bitmap();
    for (int y = size - 1; y >= 0; --y) {
        WriteBgraRow(stream, image.ScanLine(y), size);
    }
    // The mask marks the fully transparent pixels, bottom row first like the colours.
    std::vector<uint8_t> mask(MaskStride(side));
    for (int y = size - 1; y >= 0; --y) {
        std::fill(mask.begin(), mask.end(), 0);
        const uint8_t* row = image.ScanLine(y);
        for (int x = 0; x < size; ++x) {
            if (row[4 * x + 3] == 0) {
                mask[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        stream.WriteBuffer(mask.data(), static_cast<int64_t>(mask.size()));
    }
}

// The 256-pixel entry: a PNG file made by the platform's image writer from the straight colours
// that the DIB entries hold too, so that every entry of the file shows the same colours.
TMemoryStream EncodePng(const TvxBitmap& source) {
    const SizedBitmap bitmap(source, kPngSize);
    TMemoryStream png;
    bitmap.Bitmap().SaveToStream(png, "png", kPngQuality);
    return png;
}

} // namespace

void SaveIcoFile(const TvxBitmap* bitmap16, const TvxBitmap* bitmap32, const TvxBitmap* bitmap48,
                 const TvxBitmap* bitmap64, const TvxBitmap* bitmap128, const TvxBitmap* bitmap256,
                 const std::string& fileName) {
    const Entry order[] = {{32, bitmap32},   {48, bitmap48},   {64, bitmap64},
                           {128, bitmap128}, {256, bitmap256}, {16, bitmap16}};
    uint16_t count = 0;
    for (const Entry& entry : order) {
        count += entry.bitmap ? 1 : 0;
    }
    TMemoryStream png;
    if (bitmap256) {
        png = EncodePng(*bitmap256);
    }

    TMemoryStream out;
    WriteLE16(out, 0); // reserved
    WriteLE16(out, 1); // icon
    WriteLE16(out, count);
    uint32_t offset = kIconDirSize + kEntrySize * count;
    for (const Entry& entry : order) {
        if (!entry.bitmap) {
            continue;
        }
        const uint32_t bytes = entry.size == kPngSize ? static_cast<uint32_t>(png.Size())
                                                      : DibBytes(static_cast<uint32_t>(entry.size));
        WriteDirectoryEntry(out, entry.size, bytes, offset);
        offset += bytes;
    }
    for (const Entry& entry : order) {
        if (!entry.bitmap) {
            continue;
        }
        if (entry.size == kPngSize) {
            out.WriteBuffer(png.Memory(), png.Size());
        } else {
            WriteDib(out, *entry.bitmap, entry.size);
        }
    }

    // The file is opened only once the whole icon is encoded.
    WriteWholeFile(fileName, out.Memory(), out.Size());
}

} // namespace quorvane
