#include "platform/image/tiff_directory.h"

#include "platform/byte_order.h"
#include "platform/image/buffered_file.h"

#include <algorithm>
#include <optional>

namespace quorvane {

namespace {

constexpr int kHeaderBytes = 8;
constexpr int kEntryBytes = 12;
constexpr int kClassicVersion = 42;
constexpr int kBigTiffVersion = 43;

constexpr int kMaxEntries = 256;
constexpr uint64_t kMaxBitsPerSample = 16;
constexpr uint64_t kMaxBitsPerPixel = 64;

constexpr int kBitsPerSampleTag = 258;
constexpr int kCompressionTag = 259;
constexpr int kSamplesPerPixelTag = 277;

bool CompressionDecodedWithinItsStrip(uint64_t compression) {
    switch (compression) {
    case 1:     // none
    case 2:     // CCITT RLE
    case 3:     // fax group 3
    case 4:     // fax group 4
    case 5:     // LZW
    case 7:     // JPEG
    case 8:     // deflate
    case 32773: // PackBits
    case 32946: // deflate, the older number
        return true;
    default:
        return false;
    }
}

// The bytes of one value of the integer field types, or 0 for the other types.
int IntegerBytes(int type) {
    switch (type) {
    case 1: // BYTE
    case 6: // SBYTE
        return 1;
    case 3: // SHORT
    case 8: // SSHORT
        return 2;
    case 4: // LONG
    case 9: // SLONG
        return 4;
    case 16: // LONG8
    case 17: // SLONG8
        return 8;
    default:
        return 0;
    }
}

// Fields in the byte order the file's header gives.
struct ByteOrder {
    bool bigEndian = false;

    uint64_t Unsigned(const uint8_t* p, int bytes) const {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
            value |= uint64_t{p[i]} << shift;
        }
        return value;
    }
    uint16_t U16(const uint8_t* p) const { return bigEndian ? LoadU16BE(p) : LoadU16LE(p); }
    uint32_t U32(const uint8_t* p) const { return bigEndian ? LoadU32BE(p) : LoadU32LE(p); }
};

// The first value of a directory entry, taken as unsigned, when it is of an integer type and
// the file holds it: in the entry itself when all its values fit in four bytes, else where the
// entry points.
std::optional<uint64_t> FirstValue(BufferedFile& file, const ByteOrder& order,
                                   const uint8_t* entry) {
    const int bytes = IntegerBytes(order.U16(entry + 2));
    const uint32_t count = order.U32(entry + 4);
    if (bytes == 0 || count == 0) {
        return std::nullopt;
    }
    if (uint64_t{count} * bytes <= 4) {
        return order.Unsigned(entry + 8, bytes);
    }
    uint8_t value[8];
    if (!file.Read(order.U32(entry + 8), value, bytes)) {
        return std::nullopt;
    }
    return order.Unsigned(value, bytes);
}

} // namespace

std::string TiffRefusal(BufferedFile& file) {
    uint8_t header[kHeaderBytes];
    if (!file.Read(0, header, sizeof header)) {
        return {};
    }
    ByteOrder order;
    if (header[0] == 'M' && header[1] == 'M') {
        order.bigEndian = true;
    } else if (header[0] != 'I' || header[1] != 'I') {
        return {};
    }
    const uint16_t version = order.U16(header + 2);
    if (version == kBigTiffVersion) {
        return "BigTIFF files are not read";
    }
    if (version != kClassicVersion) {
        return {};
    }
    const int64_t directory = order.U32(header + 4);
    uint8_t countBytes[2];
    if (!file.Read(directory, countBytes, sizeof countBytes)) {
        return {};
    }
    const int entries = order.U16(countBytes);
    if (directory + 2 + int64_t{entries} * kEntryBytes > file.Size()) {
        return {};
    }
    if (entries > kMaxEntries) {
        return "more tags than an image needs";
    }
    uint64_t samplesPerPixel = 1;
    uint64_t bitsPerSample = 1;
    for (int i = 0; i < entries; ++i) {
        uint8_t entry[kEntryBytes];
        if (!file.Read(directory + 2 + int64_t{i} * kEntryBytes, entry, sizeof entry)) {
            return {};
        }
        const int tag = order.U16(entry);
        if (tag != kBitsPerSampleTag && tag != kCompressionTag && tag != kSamplesPerPixelTag) {
            continue;
        }
        const std::optional<uint64_t> value = FirstValue(file, order, entry);
        if (!value) {
            continue;
        }
        if (tag == kCompressionTag && !CompressionDecodedWithinItsStrip(*value)) {
            return "a compression not read here";
        }
        if (tag == kBitsPerSampleTag) {
            bitsPerSample = std::max(bitsPerSample, *value);
        }
        if (tag == kSamplesPerPixelTag) {
            samplesPerPixel = std::max(samplesPerPixel, *value);
        }
    }
    if (bitsPerSample > kMaxBitsPerSample) {
        return "samples of more than 16 bits";
    }
    // At most 64 samples of at most 16 bits here: the product cannot overflow.
    if (samplesPerPixel > kMaxBitsPerPixel || samplesPerPixel * bitsPerSample > kMaxBitsPerPixel) {
        return "more than 64 bits a pixel";
    }
    return {};
}

} // namespace quorvane
