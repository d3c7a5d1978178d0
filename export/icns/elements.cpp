/*
 * Builds the image elements of an .icns file. For sizes 16, 32, 48 and 128 the bitmap is sized,
 * its pixels are passed through StraightenPixels, the three colour channels are packed separately,
 * and the result is written as an image element followed by an unpacked alpha mask element. For
 * size 256 the bitmap is encoded as JPEG 2000 inside a single "ic08" element. Each element's
 * big-endian length includes its eight header bytes, so the packed sizes must be known before the
 * header is written.
 */
#include "export/icns/elements.h"

#include "export/icns/packer.h"
#include "export/jpeg2000/encoder.h"
#include "export/shared/sized_bitmap.h"
#include "platform/byte_order.h"
#include "platform/vx/straight_color.h"

#include <vector>

namespace quorvane {

namespace {

void WriteType(TStream& stream, const char (&type)[5]) {
    // Only the four letters are written, not the literal's terminating NUL.
    stream.WriteBuffer(type, 4);
}

// The packed channels of one image element and the mask bytes beside them.
struct PackedImage {
    std::vector<uint8_t> channels[3];
    std::vector<uint8_t> mask;
};

PackedImage PackImage(const SizedBitmap& bitmap) {
    const int size = bitmap.Size();
    // count is the number of pixels. For example, 128 gives 16,384 pixels and 65,536 bytes in the
    // buffer.
    const auto count = static_cast<uint32_t>(size) * static_cast<uint32_t>(size);
    std::vector<uint8_t> pixels(count * 4);
    StraightenPixels(bitmap.Pixels(), pixels.data(), static_cast<int>(count));

    PackedImage packed;
    std::vector<uint8_t> channel(count);
    for (int c = 0; c < 3; ++c) {
        for (uint32_t i = 0; i < count; ++i) {
            // Byte c of each 4-byte pixel gives one colour plane; byte 3 becomes the mask below.
            channel[i] = pixels[4 * i + c];
        }
        std::vector<uint8_t>& out = packed.channels[c];
        // The buffer is first sized to the packer's bound so it has room, then shrunk to the
        // length PackIcnsChannel returns.
        out.resize(IcnsPackedBound(count));
        out.resize(PackIcnsChannel(channel.data(), out.data(), count));
    }
    // The mask is not packed: it holds one byte per pixel.
    packed.mask.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        packed.mask[i] = pixels[4 * i + 3];
    }
    return packed;
}

TMemoryStream EncodeImageAndMask(const TvxBitmap& source, int size, const char (&imageType)[5],
                                 const char (&maskType)[5], bool leadingZero) {
    const SizedBitmap bitmap(source, size);
    const PackedImage packed = PackImage(bitmap);

    TMemoryStream element;
    // The length counts the 8 header bytes, 4 zero bytes when leadingZero is set, and the three
    // packed channels.
    uint32_t imageLength = kIcnsHeaderSize + (leadingZero ? 4 : 0);
    for (const auto& channel : packed.channels) {
        imageLength += static_cast<uint32_t>(channel.size());
    }
    WriteType(element, imageType);
    WriteBigEndian32(element, imageLength);
    if (leadingZero) {
        WriteBigEndian32(element, 0);
    }
    for (const auto& channel : packed.channels) {
        element.WriteBuffer(channel.data(), static_cast<int64_t>(channel.size()));
    }

    WriteType(element, maskType);
    // For example, a 16 x 16 mask gives 8 + 256 = 264.
    WriteBigEndian32(element, kIcnsHeaderSize + static_cast<uint32_t>(packed.mask.size()));
    element.WriteBuffer(packed.mask.data(), static_cast<int64_t>(packed.mask.size()));
    return element;
}

} // namespace

void WriteBigEndian32(TStream& stream, uint32_t value) {
    uint8_t bytes[4];
    PutBigEndian32(bytes, value);
    stream.WriteBuffer(bytes, 4);
}

TMemoryStream EncodeIcnsElement16(const TvxBitmap& source) {
    return EncodeImageAndMask(source, 16, "is32", "s8mk", false);
}

TMemoryStream EncodeIcnsElement32(const TvxBitmap& source) {
    return EncodeImageAndMask(source, 32, "il32", "l8mk", false);
}

TMemoryStream EncodeIcnsElement48(const TvxBitmap& source) {
    return EncodeImageAndMask(source, 48, "ih32", "h8mk", false);
}

TMemoryStream EncodeIcnsElement128(const TvxBitmap& source) {
    // Only the 128 size sets leadingZero, which writes four zero bytes after its header.
    return EncodeImageAndMask(source, 128, "it32", "t8mk", true);
}

TMemoryStream EncodeIcnsElement256(const TvxBitmap& source) {
    const SizedBitmap bitmap(source, 256);
    TMemoryStream jp2;
    EncodeJpeg2000(bitmap.Bitmap(), jp2);

    TMemoryStream element;
    WriteType(element, "ic08");
    // The element's length is 8 plus the JP2 stream's size.
    WriteBigEndian32(element, kIcnsHeaderSize + static_cast<uint32_t>(jp2.Size()));
    element.WriteBuffer(jp2.Memory(), jp2.Size());
    return element;
}

} // namespace quorvane
